// The opponent driver backing out: the stuck check, the real-time reverse, and the
// contact counters for obstacles and for reversing opponents, on a real physics world.
#include "CarWorld.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/RigidBody.h"
#include "flags/StaticVars.h"
#include "vehicles/CarAIControl.h"
#include "vehicles/CarController.h"

#include <gtest/gtest.h>

namespace wl {
namespace {

struct Driver {
    CarAIControl* ai;
    CarController* car;
};

// An opponent at `position` facing +Z, driving at a target far ahead of it.
Driver Opponent(test::CarWorld& world, Vec3 position, int carIndex = 0)
{
    CarController& car = world.OpponentCar(test::CarWorld::ShippedCar(carIndex), position);
    GameObject& target = world.scene().CreateGameObject("Target");
    target.transform().SetPosition(position + Vec3(0.f, 0.f, 80.f));
    auto* ai = car.GetComponent<CarAIControl>();
    ai->SetTarget(&target.transform());
    return {ai, &car};
}

TEST(CarAIControlReverse, AStuckCarBacksUpForFiveSecondsOfWallClockTime)
{
    test::CarWorld world;
    Driver d = Opponent(world, Vec3(0.f));
    world.Box("Wall", Vec3(0.f, 1.f, 4.5f), Vec3(10.f, 2.f, 1.f));  // static: contacts with it count for nothing
    world.Step(2);
    StaticVars::start = true;
    Time::SetTimeScale(0.5f);  // game time runs at half the wall clock

    double reverseFromReal = -1.0, reverseFromGame = -1.0, reverseForReal = -1.0, reverseForGame = -1.0;
    float zWhenStuck = 0.f, lowestZ = 1e9f;
    for (int frame = 0; frame < 1500 && reverseForReal < 0.0; ++frame) {
        const bool before = d.ai->reverse;
        world.Step();
        const float z = d.car->transform().position().z;
        if (!before && d.ai->reverse) {
            reverseFromReal = Time::realtimeSinceStartup();
            reverseFromGame = Time::time();
            zWhenStuck = z;
        }
        if (d.ai->reverse) lowestZ = std::min(lowestZ, z);
        if (before && !d.ai->reverse) {
            reverseForReal = Time::realtimeSinceStartup() - reverseFromReal;
            reverseForGame = Time::time() - reverseFromGame;
        }
    }
    ASSERT_GE(reverseFromReal, 0.0) << "the stuck check never fired";
    ASSERT_GE(reverseForReal, 0.0) << "the reverse never ended";
    EXPECT_NEAR(reverseForReal, 5.0, 0.1);   // wall-clock seconds
    EXPECT_NEAR(reverseForGame, 2.5, 0.1);   // the game ran at half speed meanwhile
    EXPECT_LT(lowestZ, zWhenStuck - 0.5f);   // it really backed away from the wall
    EXPECT_FLOAT_EQ(d.ai->timesCol, 0.f);
    EXPECT_FALSE(d.ai->timer.isRunning());
}

TEST(CarAIControlReverse, PushingAMovableObstacleForMoreThanFiftyStepsStartsTheReverse)
{
    test::CarWorld world;
    Driver d = Opponent(world, Vec3(0.f));
    GameObject& crate = world.Box("Crate", Vec3(0.f, 0.8f, 3.6f), Vec3(3.f, 1.6f, 1.f));
    crate.tag = "Obstacle";
    crate.AddComponent<RigidBody>().SetMass(300.f);
    world.Step(2);
    StaticVars::start = true;

    const double startedAt = Time::time();
    float peakCount = 0.f;
    while (!d.ai->reverse && Time::time() - startedAt < 4.0) {
        world.Step();
        peakCount = std::max(peakCount, d.ai->timesCol);
    }
    ASSERT_TRUE(d.ai->reverse);
    EXPECT_FLOAT_EQ(peakCount, 50.f);             // the 51st step in contact trips it
    EXPECT_FLOAT_EQ(d.ai->timesCol, 0.f);         // and starts the count again
    EXPECT_LT(Time::time() - startedAt, 2.0);     // before the first stuck check could have
    EXPECT_GT(crate.transform().position().z, 4.f);  // the crate was being pushed along
}

TEST(CarAIControlReverse, ACarPushedByAReversingOpponentSteersAwayAndSlows)
{
    test::CarWorld world;
    Driver pushed = Opponent(world, Vec3(0.f));
    Driver reversing = Opponent(world, Vec3(-1.2f, 0.f, 6.f));  // ahead and a little to the left
    world.Step(2);
    StaticVars::start = true;
    reversing.ai->reverse = true;

    bool avoided = false;
    for (int i = 0; i < 150 && !avoided; ++i) {
        world.Step();
        avoided = pushed.ai->m_AvoidOtherCarTime > Time::time();
    }
    ASSERT_TRUE(avoided) << "no contact with the reversing car";
    EXPECT_FLOAT_EQ(pushed.ai->m_AvoidOtherCarSlowdown, 0.5f);  // the other car is ahead
    EXPECT_FLOAT_EQ(pushed.ai->m_AvoidPathOffset, 3.f);         // away from it: to the right
    EXPECT_GE(pushed.ai->timesColOC, 1.f);
    world.Step(5);
    EXPECT_GT(pushed.car->m_SteerAngle, 0.f);
    // The reversing car itself was never pushed by a reversing car.
    EXPECT_FLOAT_EQ(reversing.ai->m_AvoidOtherCarTime, 0.f);
    EXPECT_FLOAT_EQ(reversing.ai->timesColOC, 0.f);
}

TEST(CarAIControlReverse, LongContactWithAReversingCarStartsAReverseOnce)
{
    test::CarWorld world;
    Driver standing = Opponent(world, Vec3(0.f));
    standing.ai->m_Driving = false;  // holds its brakes
    Driver reversing = Opponent(world, Vec3(0.f, 0.f, 5.5f));
    world.Step(2);
    StaticVars::start = true;
    reversing.ai->reverse = true;

    LogCapture log;
    for (int i = 0; i < 250 && !standing.ai->reverse; ++i) world.Step();
    EXPECT_TRUE(standing.ai->reverse);
    EXPECT_EQ(log.Count("Otro coche"), 1);
    EXPECT_FLOAT_EQ(standing.ai->timesColOC, 0.f);
}

TEST(CarAIControlReverse, ACarThatIsNotReversingNeverTriggersAvoidance)
{
    test::CarWorld world;
    Driver ahead = Opponent(world, Vec3(0.f, 0.f, 6.f));
    ahead.ai->m_Driving = false;  // stands with its brakes on
    Driver behind = Opponent(world, Vec3(0.f));
    world.Step(2);
    StaticVars::start = true;

    for (int i = 0; i < 150; ++i) world.Step();  // the car behind runs into it and pushes
    EXPECT_GT(ahead.car->transform().position().z, 6.1f) << "no contact happened";
    for (const Driver& d : {ahead, behind}) {
        EXPECT_FLOAT_EQ(d.ai->m_AvoidOtherCarTime, 0.f);
        EXPECT_FLOAT_EQ(d.ai->timesColOC, 0.f);
    }
}

}  // namespace
}  // namespace wl
