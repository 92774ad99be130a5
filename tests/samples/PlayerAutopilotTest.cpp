// The player's autopilot on real race scenes: it drives only through the driving
// buttons, steers round what lies on its line, rams only cars ahead of it in the
// race and still brakes for the bends while it does, and without it the car stays put.
#include "scenes/RaceEnvironment.h"

#include "flags/StaticVars.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/UISystem.h"
#include "race/CarSpawn.h"
#include "platform/physics/RigidBody.h"
#include "samples/PlayerAutopilot.h"
#include "samples/WaypointCircuit.h"
#include "scenes/TrackScene.h"
#include "vehicles/WheelVehicle.h"
#include "vehicles/btnControl.h"

#include <gtest/gtest.h>

#include <map>

namespace wl {
namespace {

const char* const kButtons[] = {"btnThrottle", "btnBrake", "btnLeft", "btnRight", "btnBoost", "btnHandbrake"};

// A straight sprint with one box in the middle of the road.
TrackDefinition StraightWithABox()
{
    TrackDefinition t;
    t.id = 9;
    t.name = "Test Straight";
    t.sceneName = "Track9";
    t.centreLine = {{Vec3(0.f, 0.f, 0.f)}, {Vec3(0.f, 0.f, 250.f)}, {Vec3(0.f, 0.f, 500.f)}};
    t.roadWidth = 14.f;
    t.spawn = {40.f, 0.f};
    t.finish.s = 420.f;
    ObstacleDefinition box;
    box.at = {200.f, 0.5f};
    box.size = Vec3(2.f, 1.5f, 2.f);
    t.obstacles.push_back(box);
    t.opponents.cars = {0};
    return t;
}

struct Race {
    test::SceneRunner run;
    TrackScene built;
    WheelVehicle* car = nullptr;

    Race(const TrackDefinition& track, bool autopilot, int opponents = 0)
    {
        TrackSceneOptions options;
        options.opponents = opponents;
        options.autopilot = autopilot;
        built = BuildTrackScene(run.scene(), track, options);
        run.Step();
        car = built.carSpawn->vehicle;
        EXPECT_TRUE(UIOf(run.scene()).Click("BtnStart"));
    }
    btnControl* Button(const char* name) { return run.scene().Find(name)->GetComponent<btnControl>(); }
};

TEST(PlayerAutopilot, DrivesThePlayersCarOnlyThroughTheDrivingButtons)
{
    test::RaceEnvironment env;
    Race race(LoadTrackById(3), true);
    std::map<std::string, bool> seenDown;
    const Vec3 start = race.car->transform().position();
    for (int frame = 0; frame < 500; ++frame) {  // 10 s: the countdown, then 7 s of driving
        race.run.Step();
        for (const char* b : kButtons) seenDown[b] = seenDown[b] || race.Button(b)->GetBtnIsDown();
        EXPECT_EQ(Input::GetAxis("Drift"), 0.f);
    }
    EXPECT_TRUE(seenDown["btnThrottle"]);
    EXPECT_TRUE(seenDown["btnLeft"]);
    EXPECT_TRUE(seenDown["btnRight"]);
    EXPECT_TRUE(seenDown["btnBoost"]);
    EXPECT_GT(race.built.autopilot->progress(), race.built.circuit->ClosestDistance(start) + 50.f);
    EXPECT_GT(race.car->speed, 30.f);  // km/h
    // Once the race is over it lets go of everything.
    StaticVars::gameOver = true;
    race.run.Step(2);
    for (const char* b : kButtons) EXPECT_FALSE(race.Button(b)->GetBtnIsDown()) << b;
}

TEST(PlayerAutopilot, WithoutItThePlayersCarDoesNotMove)
{
    test::RaceEnvironment env;
    Race race(LoadTrackById(1), false);
    race.run.StepSeconds(1.0);  // settled on its springs during the countdown
    const Vec3 start = race.car->transform().position();
    race.run.StepSeconds(10.0);
    EXPECT_TRUE(StaticVars::start);
    EXPECT_LT(glm::distance(race.car->transform().position(), start), 0.05f);
}

TEST(PlayerAutopilot, SteersRoundAnObstacleOnItsLineAndFinishesUnhurt)
{
    test::RaceEnvironment env;
    const TrackDefinition track = StraightWithABox();
    Race race(track, true);
    float offsetPassing = 0.f;
    for (int frame = 0; frame < 2500 && !StaticVars::gameOver; ++frame) {
        race.run.Step();
        const float s = race.built.autopilot->progress();
        if (s > 199.f && s < 201.f) offsetPassing = race.built.circuit->LateralOffset(race.car->transform().position(), s);
    }
    EXPECT_TRUE(StaticVars::RaceComplete);
    EXPECT_EQ(race.car->health, 100);
    // Box from -0.5 to 1.5 m; the car (about 1.9 m wide) passes clear on its left.
    EXPECT_LT(offsetPassing, -0.5f - 1.f);
}

TEST(PlayerAutopilot, ARammerGoesOnlyForACarAheadOfItInTheRace)
{
    // In front of its nose within range, and ahead on the route: a car turned round
    // after a crash does not chase one back down the road.
    test::RaceEnvironment env;
    TrackDefinition withAGrid = StraightWithABox();
    withAGrid.grid = {{60.f, 3.f}};
    Race race(withAGrid, true, 1);
    ASSERT_EQ(race.built.opponentCars.size(), 1u);
    PlayerAutopilot& autopilot = *race.built.autopilot;
    autopilot.profile = DriverProfile::Rammer();
    const WaypointCircuit& route = *race.built.circuit;
    auto* opponent = race.built.opponentCars[0]->GetComponent<RigidBody>();
    auto* player = race.car->GetComponent<RigidBody>();
    struct Case {
        float opponentS;
        bool turnedRound;
        bool rammed;
    };
    const float s = 100.f;
    for (const Case c : {Case{110.f, false, true}, Case{90.f, false, false}, Case{140.f, false, false},
                         Case{90.f, true, false}, Case{110.f, true, false}}) {
        SCOPED_TRACE(testing::Message() << "opponent at " << c.opponentS << " m, player turned round " << c.turnedRound);
        player->SetPosition(route.GetPlacement(s, 0.f) + Vec3(0.f, 0.4f, 0.f));
        player->SetRotation(math::LookRotation(Vec3(0.f, 0.f, c.turnedRound ? -1.f : 1.f)));
        opponent->SetPosition(route.GetPlacement(c.opponentS, 0.f) + Vec3(0.f, 0.4f, 0.f));
        const Transform* target = autopilot.RamTarget(race.car->transform(), s);
        EXPECT_EQ(target != nullptr, c.rammed);
    }
}

TEST(PlayerAutopilot, ARammerFollowingACarIntoAHairpinBrakesForIt)
{
    // Fast down a straight with a car just ahead of it and a hairpin coming up: it
    // goes for the car but keeps to its limits, off the throttle and on the brake.
    test::RaceEnvironment env;
    TrackDefinition hairpin = StraightWithABox();
    hairpin.obstacles.clear();
    hairpin.centreLine = {{Vec3(0.f, 0.f, 0.f)}, {Vec3(0.f, 0.f, 150.f)}, {Vec3(15.f, 0.f, 162.f)},
                          {Vec3(30.f, 0.f, 150.f)}, {Vec3(30.f, 0.f, 0.f)}};
    hairpin.spawn = {80.f, 0.f};
    hairpin.grid = {{20.f, 3.f}};
    hairpin.finish.s = 300.f;
    Race race(hairpin, true, 1);
    ASSERT_EQ(race.built.opponentCars.size(), 1u);
    PlayerAutopilot& autopilot = *race.built.autopilot;
    autopilot.profile = DriverProfile::Rammer();
    autopilot.Start();  // the speed plan at the rammer's limits
    const WaypointCircuit& route = *race.built.circuit;
    auto* opponent = race.built.opponentCars[0]->GetComponent<RigidBody>();
    opponent->SetIsKinematic(true);
    auto* player = race.car->GetComponent<RigidBody>();
    while (!StaticVars::start) race.run.Step();

    const float s = 95.f, speed = 28.f;  // m, m/s
    ASSERT_LT(autopilot.PlannedSpeed(s + 10.f), speed - 5.f) << "no bend to brake for";
    player->SetPosition(route.GetPlacement(s, 0.f) + Vec3(0.f, 0.4f, 0.f));
    player->SetVelocity(route.GetRouteDirection(s) * speed);
    bool rammed = false, braked = false, throttleHeld = false;
    for (int frame = 0; frame < 50; ++frame) {  // 1 s
        // The car ahead stays 12 m in front of it.
        const float ahead = route.ClosestDistance(race.car->transform().position(), s + 25.f, 40.f) + 12.f;
        opponent->SetPosition(route.GetPlacement(ahead, 0.f) + Vec3(0.f, 0.4f, 0.f));
        opponent->SetRotation(math::LookRotation(route.GetRouteDirection(ahead)));
        race.run.Step();
        if (frame < 15) continue;  // past the rammer's lag
        rammed = rammed || autopilot.RamTarget(race.car->transform(), autopilot.progress()) != nullptr;
        braked = braked || race.Button("btnBrake")->GetBtnIsDown();
        throttleHeld = throttleHeld || race.Button("btnThrottle")->GetBtnIsDown();
    }
    EXPECT_TRUE(rammed) << "the car ahead was not its target";
    EXPECT_TRUE(braked);
    EXPECT_FALSE(throttleHeld);
}

}  // namespace
}  // namespace wl
