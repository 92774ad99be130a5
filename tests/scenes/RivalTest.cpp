// Opponents race the player: near the player's car an aggressive opponent's target
// moves across onto the player's line; far from it, or with no aggression, the
// target stays on the racing line. Other opponents in the way are passed beside,
// on a side clear of obstacles; one right ahead that is not being passed is
// followed at its speed.
#include "RaceEnvironment.h"

#include "platform/core/GameObject.h"
#include "platform/physics/RigidBody.h"
#include "race/CarSpawn.h"
#include "samples/WaypointCircuit.h"
#include "samples/WaypointProgressTracker.h"
#include "scenes/TrackScene.h"

#include <gtest/gtest.h>

namespace wl {
namespace {

// Track 2 with its first opponents, one step after the start-up.
class Rival : public ::testing::Test {
protected:
    void Build(int opponents)
    {
        TrackSceneOptions options;
        options.opponents = opponents;
        built = BuildTrackScene(run.scene(), LoadTrackById(2), options);
        run.Step();
        tracker = built.opponentCars[0]->GetComponent<WaypointProgressTracker>();
        ASSERT_NE(tracker, nullptr);
    }
    // Sideways offset of the tracker's target from the route (m, + right).
    float TargetLateral(float around) const
    {
        const Vec3 target = tracker->target->position();
        return built.circuit->LateralOffset(target, built.circuit->ClosestDistance(target, around, 40.f));
    }
    // Two opponents, the first one's rival pull off: their bodies and the second one's tracker.
    void BuildTwo()
    {
        ASSERT_NO_FATAL_FAILURE(Build(2));
        tracker->aggression = 0.f;
        self = built.opponentCars[0]->GetComponent<RigidBody>();
        other = built.opponentCars[1]->GetComponent<RigidBody>();
        otherTracker = built.opponentCars[1]->GetComponent<WaypointProgressTracker>();
        ASSERT_NE(otherTracker, nullptr);
    }
    // This car on the line at selfS, the other one `ahead` m on and `across` m to the side.
    void Place(RigidBody& self, RigidBody& other, float selfS, float ahead, float across) const
    {
        self.SetPosition(built.circuit->GetPlacement(selfS, 0.f) + Vec3(0.f, 0.4f, 0.f));
        other.SetPosition(built.circuit->GetPlacement(selfS + ahead, across) + Vec3(0.f, 0.4f, 0.f));
    }
    // The target 20 m on from selfS: on the line (side 0) or well off it to that side.
    void ExpectTargetSide(float selfS, int side) const
    {
        const float lateral = TargetLateral(selfS + 20.f);
        if (side == 0) {
            EXPECT_LT(std::fabs(lateral), 0.3f);
        } else {
            EXPECT_GT(lateral * static_cast<float>(side), 2.f) << "the target is at " << lateral << " m";
        }
    }

    test::RaceEnvironment env;
    test::SceneRunner run{"Track2"};
    TrackScene built;
    WaypointProgressTracker* tracker = nullptr;
    RigidBody* self = nullptr;   // BuildTwo's
    RigidBody* other = nullptr;
    WaypointProgressTracker* otherTracker = nullptr;
};

TEST_F(Rival, AnAggressiveOpponentsTargetMovesOntoThePlayersLineOnlyWhenThePlayerIsNear)
{
    ASSERT_NO_FATAL_FAILURE(Build(1));
    const WaypointCircuit& route = *built.circuit;
    auto* player = built.carSpawn->GetCar()->GetComponent<RigidBody>();

    struct Case {
        float aggression, playerS, playerLateral;
        bool pulled;
    };
    const float at = tracker->progressDistance;
    for (const Case c : {Case{0.8f, at + 8.f, 4.f, true}, Case{0.8f, at - 8.f, -4.f, true}, Case{0.8f, at + 60.f, 4.f, false},
                         Case{0.f, at + 8.f, 4.f, false}}) {
        SCOPED_TRACE(testing::Message() << "aggression " << c.aggression << ", player at " << c.playerS - at << " m");
        tracker->aggression = c.aggression;
        player->SetPosition(route.GetPlacement(c.playerS, c.playerLateral) + Vec3(0.f, 0.2f, 0.f));
        tracker->UpdateTarget();
        const float lateral = TargetLateral(at + 20.f);
        if (c.pulled) {
            EXPECT_GT(lateral * c.playerLateral, 0.5f) << "the target stays off the player's side: " << lateral;
        } else {
            EXPECT_LT(std::fabs(lateral), 0.3f);
        }
    }
}

TEST_F(Rival, AnOpponentsTargetGoesBesideACarInTheWayOnTheSideClearOfObstacles)
{
    ASSERT_NO_FATAL_FAILURE(BuildTwo());  // the player plays no part here

    // Track 2 has a rock at 359 m, 5 m right of the centre line.
    struct Case {
        float selfS, otherAhead, otherLateral;
        int side;  // where the target goes: -1 left, 0 stays on the line, +1 right
    };
    for (const Case c : {Case{100.f, 8.f, 0.5f, -1}, Case{100.f, 8.f, -0.5f, 1}, Case{100.f, 8.f, 4.5f, 0},
                         Case{100.f, 40.f, 0.f, 0}, Case{100.f, -10.f, 0.f, 0}, Case{345.f, 8.f, -0.5f, -1}}) {
        SCOPED_TRACE(testing::Message() << "at " << c.selfS << " m, the other car " << c.otherAhead << " m ahead, "
                                        << c.otherLateral << " m across");
        Place(*self, *other, c.selfS, c.otherAhead, c.otherLateral);
        tracker->progressDistance = c.selfS;
        tracker->UpdateTarget();
        ExpectTargetSide(c.selfS, c.side);
    }
}

TEST_F(Rival, InARaceStepTheCarInTheWayIsPlacedByItsOwnTracker)
{
    // In a fixed step an opponent reads the car ahead off that car's tracker rather
    // than searching the route: the target still goes beside it, and the car ahead's
    // own progress is the one it would have found itself.
    ASSERT_NO_FATAL_FAILURE(BuildTwo());
    struct Case {
        float otherAhead, otherLateral;
        int side;
    };
    for (const Case c : {Case{8.f, 0.5f, -1}, Case{8.f, -0.5f, 1}, Case{40.f, 0.f, 0}}) {
        SCOPED_TRACE(testing::Message() << "the other car " << c.otherAhead << " m ahead, " << c.otherLateral << " m across");
        const float selfS = 100.f;
        Place(*self, *other, selfS, c.otherAhead, c.otherLateral);
        for (RigidBody* body : {self, other}) body->SetVelocity(Vec3(0.f));
        tracker->progressDistance = selfS;
        otherTracker->progressDistance = selfS + c.otherAhead;
        run.Step();
        EXPECT_NEAR(otherTracker->progressDistance, selfS + c.otherAhead, 0.5f);
        ExpectTargetSide(selfS, c.side);
    }
}

TEST_F(Rival, AnOpponentRightBehindACarSlowsToItsSpeedInsteadOfRunningIntoIt)
{
    // A standing car 6 m ahead in this car's path pulls the target in to the
    // nearest look-ahead (the driver slows right down); one beside the path or far
    // ahead leaves the look-ahead as the pace plan has it.
    ASSERT_NO_FATAL_FAILURE(BuildTwo());
    ASSERT_TRUE(tracker->keepsDistance) << "the race's opponents keep their distance";
    struct Case {
        float otherAhead, otherLateral;
        bool slows;
    };
    for (const Case c : {Case{6.f, 0.f, true}, Case{6.f, 1.5f, true}, Case{6.f, 3.5f, false}, Case{40.f, 0.f, false}}) {
        SCOPED_TRACE(testing::Message() << "the other car " << c.otherAhead << " m ahead, " << c.otherLateral << " m across");
        const float selfS = 100.f;
        // Two steps standing there: the first one's speeds come from the jump to the place.
        for (int step = 0; step < 2; ++step) {
            Place(*self, *other, selfS, c.otherAhead, c.otherLateral);
            for (RigidBody* body : {self, other}) body->SetVelocity(Vec3(0.f));
            tracker->progressDistance = selfS;
            otherTracker->progressDistance = selfS + c.otherAhead;
            run.Step();
        }
        if (c.slows) {
            EXPECT_NEAR(tracker->LookAhead(), tracker->minimumLookAhead, 0.01f);
        } else {
            EXPECT_GT(tracker->LookAhead(), tracker->minimumLookAhead + 5.f);
        }
    }
}

}  // namespace
}  // namespace wl
