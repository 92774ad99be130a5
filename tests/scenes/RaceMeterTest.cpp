// The balance figures of a race, on the real race scene with crafted moves: the
// player's car rammed into a weakened opponent is a kill, an opponent thrown into
// the barrier a self-wreck, one held still for over 3 s stuck.
#include "RaceEnvironment.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/UISystem.h"
#include "race/CarSpawn.h"
#include "race/FinishLine.h"
#include "samples/WaypointCircuit.h"
#include "scenes/RaceMeter.h"
#include "scenes/TrackScene.h"
#include "scenes/TrackSceneRace.h"
#include "vehicles/CarAIControl.h"
#include "vehicles/CarController.h"
#include "vehicles/DamageIA.h"

#include <gtest/gtest.h>

namespace wl {
namespace {

// Puts a car at a route placement, facing along the route, moving at `velocity`.
void Place(GameObject& car, const WaypointCircuit& circuit, float s, float lateral, Vec3 velocity)
{
    auto* body = car.GetComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    body->SetPosition(circuit.GetPlacement(s, lateral) + Vec3(0.f, 0.1f, 0.f));
    body->SetRotation(math::LookRotation(circuit.GetRouteDirection(s), math::Up));
    body->SetVelocity(velocity);
    body->SetAngularVelocity(Vec3(0.f));
}

// Dockyard Loop with a few opponents and a meter beside the finish, past the countdown.
struct MeteredRace {
    explicit MeteredRace(int opponents) : built(Build(run, opponents)), meter(AddMeter(built))
    {
        EXPECT_TRUE(UIOf(run.scene()).Click("BtnStart"));
        run.StepSeconds(3.1);  // the countdown
    }
    static TrackScene Build(test::SceneRunner& run, int opponents)
    {
        TrackSceneOptions options;
        options.opponents = opponents;
        TrackScene built = BuildTrackScene(run.scene(), LoadTrackById(1), options);
        run.Step();
        return built;
    }
    static RaceMeter& AddMeter(const TrackScene& built)
    {
        RaceMeter& m = built.finishLine->gameObject().AddComponent<RaceMeter>();
        m.circuit = built.circuit;
        m.opponentCars = built.opponentCars;
        return m;
    }
    test::RaceEnvironment env;
    test::SceneRunner run{"Track1"};
    TrackScene built;
    RaceMeter& meter;
};

TEST(RaceMeter, AHitThatWrecksAnOpponentIsAKillAndABarrierThatWrecksOneIsASelfWreck)
{
    MeteredRace race(2);
    auto& [env, run, built, meter] = race;

    GameObject& player = *built.carSpawn->GetCar();
    GameObject& target = *built.opponentCars[1];
    GameObject& crasher = *built.opponentCars[0];
    for (GameObject* car : {&target, &crasher}) car->GetComponent<DamageIA>()->health = 1.f;  // one touch wrecks them
    const WaypointCircuit& route = *built.circuit;

    // The player's car, 10 m behind the target in its lane, runs into it at 25 m/s.
    Place(target, route, 300.f, -3.5f, Vec3(0.f));
    Place(player, route, 290.f, -3.5f, route.GetRouteDirection(290.f) * 25.f);
    // The other opponent, far from both, is thrown sideways into the right-hand barrier.
    Place(crasher, route, 500.f, 3.f, route.GetRouteRight(500.f) * 20.f);
    run.StepSeconds(1.5);

    const RaceMeter::Figures f = meter.Result();
    EXPECT_TRUE(target.GetComponent<CarController>()->destroyed);
    EXPECT_TRUE(crasher.GetComponent<CarController>()->destroyed);
    EXPECT_EQ(f.kills, 1);
    EXPECT_EQ(f.selfWrecks, 1);
    EXPECT_GE(f.contacts, 1);
    EXPECT_GT(f.damageDealt, 0.f);
    EXPECT_LE(f.damageDealt, 1.f + 1e-3f) << "a hit takes no more than the health left";
    EXPECT_LT(f.minGap, 5.f);
    EXPECT_EQ(f.position, 1) << "wrecks are not ahead";
    EXPECT_EQ(f.stuck, 0) << "wrecks do not count as stuck";
}

TEST(RaceMeter, AnOpponentStandingStillFourSecondsIsStuckAndOneAheadOnTheRouteIsAhead)
{
    MeteredRace race(1);
    auto& [env, run, built, meter] = race;
    // Held still ahead of the idle player: its driver only brakes.
    GameObject& opponent = *built.opponentCars[0];
    opponent.GetComponent<CarAIControl>()->m_Driving = false;
    Place(opponent, *built.circuit, 120.f, 0.f, Vec3(0.f));
    run.StepSeconds(2.5);
    EXPECT_EQ(meter.Result().stuck, 0) << "2.5 s still is not stuck yet";
    EXPECT_EQ(meter.Result().position, 2);
    run.StepSeconds(1.0);
    EXPECT_EQ(meter.Result().stuck, 1);
    run.StepSeconds(5.0);
    EXPECT_EQ(meter.Result().stuck, 1) << "each opponent counts once";
}

}  // namespace
}  // namespace wl
