/*
 * Drives the player's car in a physics world and checks how buttons, input axes, race state and
 * damage end up as wheel torque, steering and motion. A test presses a button or sets an axis,
 * steps the world so that the car takes it in, then reads the car's fields, its wheel colliders or
 * its body. The shared StaticVars flags decide whether the car may drive at all: start must be set
 * first, and OutOfTime or RaceComplete holds it on the brakes. The last two tests do without the
 * fixture, one to leave out buttons and one to try the setters on a bare WheelVehicle.
 */
#include "CarWorld.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "flags/StaticVars.h"
#include "vehicles/WheelVehicle.h"
#include "vehicles/btnControl.h"
#include "vehicles/effects/ParticleSystem.h"

#include <gtest/gtest.h>

namespace wl {
namespace {

using test::CarWorld;

constexpr float kIdle = 0.0001f;  // N·m, the wheels' torque while held

// The player's car (the first shipped car) on flat ground with the six buttons,
// settled on its wheels.
struct PlayerCarTest : ::testing::Test {
    CarWorld world;
    // Made before the car, because the car looks its buttons up in the scene and goes without
    // those it doesn't find.
    CarWorld::Buttons buttons = world.AllButtons();
    WheelVehicle& car = world.PlayerCar(CarWorld::ShippedCar(0));
    RigidBody& body = *car.GetComponent<RigidBody>();

    PlayerCarTest() { world.StepSeconds(1.0); }

    // Drives forward with the throttle until the car passes `kmh`.
    void DriveUpTo(float kmh)
    {
        StaticVars::start = true;
        buttons.throttle->pressDown();
        for (int i = 0; i < 1000 && car.speed < kmh; ++i) world.Step();
        buttons.throttle->pressUp();
        ASSERT_GE(car.speed, kmh);
    }
};

// The same button has two meanings, chosen by how the car is moving: from rest it drives the
// wheels backwards, while rolling forward it applies the brakes.
TEST_F(PlayerCarTest, BrakeReversesFromRestButBrakesWhenMovingForward)
{
    StaticVars::start = true;
    buttons.brake->pressDown();
    world.Step();
    EXPECT_FLOAT_EQ(car.throttle, -1.f);
    for (WheelCollider* w : car.driveWheel) EXPECT_LT(w->motorTorque, 0.f);
    world.StepSeconds(2.0);
    EXPECT_LT(car.speed, -4.f);  // reversing
    buttons.brake->pressUp();

    world.StepSeconds(3.0);  // roll to a stop, then drive off forward
    DriveUpTo(30.f);
    buttons.brake->pressDown();
    world.Step();
    for (WheelCollider* w : car.wheels) EXPECT_FLOAT_EQ(w->brakeTorque, car.brakeForce);
    const float before = car.speed;
    // Kept short on purpose: long enough to lose more than 5 km/h, but over before the car stands
    // still, where the held button would start to reverse it.
    world.StepSeconds(0.5);
    EXPECT_LT(car.speed, before - 5.f);
    EXPECT_GT(car.speed, 0.f);  // braking, not yet reversing
}

TEST_F(PlayerCarTest, ThrottleAndBrakeTogetherGiveNoTorque)
{
    StaticVars::start = true;
    buttons.throttle->pressDown();
    buttons.brake->pressDown();
    world.StepSeconds(1.0);
    // The two buttons cancel out to a throttle of zero, so neither has priority over the other.
    EXPECT_FLOAT_EQ(car.throttle, 0.f);
    for (WheelCollider* w : car.driveWheel) EXPECT_FLOAT_EQ(w->motorTorque, 0.f);
    EXPECT_LT(std::fabs(car.speed), 1.f);
}

TEST_F(PlayerCarTest, BothSteeringButtonsSteerStraightOneSteersTowardsTheLock)
{
    StaticVars::start = true;
    buttons.left->pressDown();
    buttons.right->pressDown();
    world.Step();
    EXPECT_FLOAT_EQ(car.steering, 0.f);
    // Only the right button is still held, so the steering goes to the full lock on the positive
    // side.
    buttons.left->pressUp();
    world.Step();
    EXPECT_FLOAT_EQ(car.steering, car.SteerAngle());
    // Each step closes steerSpeed of the gap: one step from straight turns the wheels
    // steerSpeed of the lock.
    for (WheelCollider* w : car.turnWheel) EXPECT_NEAR(w->steerAngle, car.steerSpeed * car.SteerAngle(), 1e-3f);
    world.StepSeconds(1.0);
    // Each step closes a share of what is left, so the angle approaches the lock without having to
    // reach it exactly; hence the tolerance.
    for (WheelCollider* w : car.turnWheel) EXPECT_NEAR(w->steerAngle, car.SteerAngle(), 0.01f);
}

// The start flag is left unset here. The buttons are held all the same, to show that neither
// torque nor boost gets through.
TEST_F(PlayerCarTest, NothingDrivesBeforeTheStart)
{
    buttons.throttle->pressDown();
    buttons.boost->pressDown();
    const Vec3 at = car.transform().position();
    world.StepSeconds(2.0);
    EXPECT_LT(glm::length(car.transform().position() - at), 0.05f);
    for (WheelCollider* w : car.wheels) EXPECT_FLOAT_EQ(w->motorTorque, kIdle);
    EXPECT_FLOAT_EQ(car.boost, car.MaxBoost());
}

TEST_F(PlayerCarTest, EndOfRaceHoldsTheCarEvenWithThrottleHeld)
{
    // The plus turns each lambda into a plain function pointer. Without it the two would have
    // different types and could not share one braced list.
    for (void (*raise)() : {+[] { StaticVars::OutOfTime = true; }, +[] { StaticVars::RaceComplete = true; }}) {
        DriveUpTo(40.f);
        // DriveUpTo has released the throttle, so it is pressed again: the hold has to win over a
        // driver still accelerating.
        buttons.throttle->pressDown();
        raise();
        world.Step();
        for (WheelCollider* w : car.wheels) {
            EXPECT_FLOAT_EQ(w->motorTorque, kIdle);
            EXPECT_FLOAT_EQ(w->brakeTorque, car.brakeForce);
        }
        world.StepSeconds(4.0);
        EXPECT_LT(std::fabs(car.speed), 1.f);
        // Clears the flag raised in this round; otherwise the car would still be held and the next
        // DriveUpTo could not reach its speed.
        StaticVars::RestoreVars();
        buttons.throttle->pressUp();
    }
}

TEST_F(PlayerCarTest, BoostDrainsNetPointEightPerSecondBelowTopSpeed)
{
    StaticVars::start = true;
    buttons.boost->pressDown();
    world.StepSeconds(2.0);
    // 1 per second in physics steps, 0.2 per second back every frame.
    EXPECT_NEAR(car.boost, car.MaxBoost() - 2.0f * 0.8f, 0.03f);
    EXPECT_GT(car.speed, 10.f);  // it pushed the car along
    EXPECT_TRUE(car.boostParticles.front()->isPlaying());
    EXPECT_TRUE(car.boostSource->isPlaying());

    buttons.boost->pressUp();
    world.Step();
    EXPECT_FALSE(car.boostParticles.front()->isPlaying());
    EXPECT_FALSE(car.boostSource->isPlaying());
}

TEST_F(PlayerCarTest, BoostAtTopSpeedNeitherPushesNorDrains)
{
    // A torque curve that ends at 20 km/h gives a top speed of 20.
    auto drive = std::make_shared<PlayerDriveDefinition>(car.definition());
    // The top speed is read from the last key of the torque curve, so moving that key to 20 is
    // enough to lower it.
    drive->motorTorque = AnimationCurve{{0.f, 200.f, 0.f, 0.f}, {20.f, 0.f, 0.f, 0.f}};
    car.SetDefinition(drive);
    ASSERT_EQ(car.GetMaxSpeed(), 20);
    DriveUpTo(5.f);
    // Set directly on the body, since the engine alone has no torque left past 20 km/h.
    body.SetVelocity(car.transform().forward() * 10.f);  // 36 km/h
    // Below the maximum, so that there is room to see the refill; a full tank would hide it.
    car.boost = 5.f;
    buttons.boost->pressDown();
    world.StepSeconds(0.5);
    EXPECT_NEAR(car.boost, 5.f + 0.5f * car.BoostRegen(), 0.01f);  // refill only
    EXPECT_LT(car.speed, 36.f);
    EXPECT_FALSE(car.boostParticles.front()->isPlaying());
}

TEST_F(PlayerCarTest, JumpWithAWheelInTheAirSkipsBoostDriftAndDownforce)
{
    StaticVars::start = true;
    // Up in the air, every wheel is off the ground from the next physics step.
    body.SetPosition(Vec3(0.f, 5.f, 0.f));
    world.Step();
    Input::SetAxis("Jump", 1.f);
    buttons.boost->pressDown();
    // Falling for 0.4 s takes the car down by about 0.8 m of its 5 m, so the wheels stay clear of
    // the ground throughout.
    world.StepSeconds(0.4);
    EXPECT_FALSE(car.IsGrounded());
    EXPECT_TRUE(car.jumping);
    EXPECT_NEAR(car.boost, car.MaxBoost(), 1e-4f);  // not drained
    EXPECT_FALSE(car.boostParticles.front()->isPlaying());

    // Back on its wheels the jump goes through, and so does the boost.
    world.StepSeconds(2.0);
    // The axis was still held at landing, so the car may have jumped again. Letting go and waiting
    // a second brings it to rest on its wheels for a clean single jump.
    Input::SetAxis("Jump", 0.f);
    world.StepSeconds(1.0);
    ASSERT_TRUE(car.IsGrounded());
    const float beforeJump = car.boost;
    Input::SetAxis("Jump", 1.f);
    // The boost button has been held since the car was in the air. One step on the ground is
    // enough for both the jump and the boost to act.
    world.Step();
    EXPECT_GT(body.velocity().y, 0.5f);
    EXPECT_LT(car.boost, beforeJump);
}

TEST_F(PlayerCarTest, AnInactiveWheelCountsAsOffTheGround)
{
    world.Step();
    EXPECT_TRUE(car.IsGrounded());
    // One wheel is enough: the car counts as grounded only while all of its wheels are.
    car.wheels[2]->gameObject().SetActive(false);
    EXPECT_TRUE(car.IsGrounded());  // cached for this frame
    world.Step();
    EXPECT_FALSE(car.IsGrounded());
}

TEST_F(PlayerCarTest, HealthRowsFollowTheLastThresholdCrossed)
{
    struct Case {
        int from, to;
        float divisor;       // of brakeForce and steerSpeed
        float gearing;       // share of diffGearing kept
    };
    // Falling from 100 to 10 passes every threshold but applies only the last one: the brakes are
    // divided by 6, not by 1.15 · 1.25 · 6 = 8.625.
    const Case cases[] = {
        {80, 60, 1.15f, 1.f / 1.15f},
        {60, 40, 1.25f, 1.f / 1.25f},
        {40, 10, 6.f, 0.5f},
        {100, 10, 6.f, 0.5f},
    };
    const float brake = car.initialBrakeForce(), steer = car.initialSteerSpeed(), gearing = car.initialDiffGearing();
    for (const Case& c : cases) {
        // The fields are put back by hand before each row, because ChangeHealth itself gives
        // nothing back and the previous row would carry over.
        car.health = c.from;
        car.brakeForce = brake;
        car.steerSpeed = steer;
        car.diffGearing = gearing;
        car.ChangeHealth(c.to);
        EXPECT_EQ(car.health, c.to);
        EXPECT_FLOAT_EQ(car.brakeForce, brake / c.divisor) << c.from << " -> " << c.to;
        EXPECT_FLOAT_EQ(car.steerSpeed, steer / c.divisor) << c.from << " -> " << c.to;
        EXPECT_FLOAT_EQ(car.diffGearing, gearing * c.gearing) << c.from << " -> " << c.to;
    }
    // A rise restores nothing.
    car.ChangeHealth(100);
    EXPECT_EQ(car.health, 100);
    EXPECT_FLOAT_EQ(car.brakeForce, brake / 6.f);
}

TEST_F(PlayerCarTest, DamagedValuesReachTheWheels)
{
    car.ChangeHealth(40);
    StaticVars::start = true;
    buttons.throttle->pressDown();
    world.Step();
    // Falling from 100 to 40 leaves the gearing at 1/1.25. Full throttle times the torque at this
    // speed times that gearing is then shared equally among the driven wheels.
    const float perWheel = 1.f * car.MotorTorque().Evaluate(car.speed) * (car.initialDiffGearing() / 1.25f) /
                           static_cast<float>(car.driveWheel.size());
    for (WheelCollider* w : car.driveWheel) EXPECT_NEAR(w->motorTorque, perWheel, 1e-2f);
    buttons.throttle->pressUp();

    buttons.handbrake->pressDown();
    world.Step();
    for (WheelCollider* w : car.wheels) EXPECT_FLOAT_EQ(w->brakeTorque, car.initialBrakeForce() / 1.25f);
}

TEST_F(PlayerCarTest, HandbrakeButtonHoldsTheCarWhileHeld)
{
    LogCapture log;
    DriveUpTo(30.f);
    buttons.handbrake->pressDown();
    world.Step();
    EXPECT_TRUE(car.manualHandbrake);
    EXPECT_TRUE(log.Contains("Handbrake: True"));
    for (WheelCollider* w : car.wheels) EXPECT_FLOAT_EQ(w->brakeTorque, car.brakeForce);
    buttons.handbrake->pressUp();
    world.Step();
    EXPECT_FALSE(car.manualHandbrake);
}

TEST_F(PlayerCarTest, DestroyedCarIsHeldAndItsExhaustGoesOut)
{
    DriveUpTo(20.f);
    LogCapture log;
    car.DestroyCar();
    EXPECT_TRUE(StaticVars::playerDestroyed);
    // The second line shows False on the first call and True when DestroyCar is called again at
    // the end of the test.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Destruir", "Destruir bool False"}));
    for (auto& gas : car.gasParticles) EXPECT_FALSE(gas->isPlaying());
    buttons.throttle->pressDown();
    world.Step();
    EXPECT_TRUE(car.handbrake);
    for (WheelCollider* w : car.wheels) {
        // A destroyed car idles at a torque of 5, not at kIdle. The brakes on every wheel still
        // bring it to a stop, even with the throttle pressed.
        EXPECT_FLOAT_EQ(w->motorTorque, 5.f);
        EXPECT_FLOAT_EQ(w->brakeTorque, car.brakeForce);
    }
    world.StepSeconds(3.0);
    EXPECT_LT(std::fabs(car.speed), 1.f);
    car.DestroyCar();
    EXPECT_TRUE(log.Contains("Destruir bool True"));
}

// 50 km/h is about 13.9 m/s, which leaves some margin for the speed lost before the drift sets in.
TEST_F(PlayerCarTest, DriftTurnsTheCarWithTheSteering)
{
    DriveUpTo(50.f);  // above 10 m/s
    Input::SetAxis("Drift", 1.f);
    buttons.right->pressDown();
    world.Step();
    ASSERT_TRUE(car.drift);
    EXPECT_GT(body.angularVelocity().y, 0.05f);  // turned towards the right
}

TEST_F(PlayerCarTest, DriftWithoutASteeringLockLeavesTheBodySound)
{
    // steering / steerAngle has no value with a zero lock: the drift adds nothing
    // instead of a NaN that would wreck the body.
    DriveUpTo(50.f);
    car.SetSteerAngle(0.f);  // the buttons now steer 0 of 0 degrees
    Input::SetAxis("Drift", 1.f);
    // A few steps are needed because a NaN in the angular velocity would reach the position only
    // once the body is moved on; both are checked below.
    world.Step(5);
    EXPECT_TRUE(car.drift);
    EXPECT_TRUE(std::isfinite(body.angularVelocity().y));
    EXPECT_TRUE(std::isfinite(car.transform().position().x));
}

TEST_F(PlayerCarTest, ResetPosPutsTheCarBackAtRest)
{
    DriveUpTo(30.f);
    car.ResetPos();
    // Checked without a step in between, since gravity and the wheels would change the velocities
    // again and the exact comparison with zero would fail.
    EXPECT_LT(glm::length(car.transform().position() - car.spawnPosition), 1e-4f);
    EXPECT_EQ(body.velocity(), Vec3(0.f));
    EXPECT_EQ(body.angularVelocity(), Vec3(0.f));
}

TEST(WheelVehicle, ButtonLookupIsLoggedAndAMissingThrottleIsReportedEachStep)
{
    CarWorld world;
    LogCapture log;
    world.Button("btnLeft");
    WheelVehicle& car = world.PlayerCar(CarWorld::ShippedCar(0));
    world.Step();
    // Six lookups with two lines each, in a fixed order. Only the left button exists, so the other
    // five report that nothing was found.
    const std::vector<std::string> expected = {"Buscando btn",       "No encontrado", "Buscando btn frenar", "No encontrado",
                                               "Buscando btn Left",  "btnLeft",       "Buscando btn Right",  "No encontrado",
                                               "Buscando btn",       "No encontrado", "Buscando btn",        "No encontrado"};
    std::vector<std::string> lookup;
    // Other parts of the car log during the first step too, so only lines from the lookups are
    // kept; rfind at position 0 tests for the prefix.
    for (const auto& line : log.lines())
        if (line.rfind("Buscando", 0) == 0 || line == "No encontrado" || line == "btnLeft") lookup.push_back(line);
    EXPECT_EQ(lookup, expected);
    EXPECT_NE(car.btnLeft, nullptr);

    log.Clear();
    StaticVars::start = true;
    world.Step(5);
    EXPECT_EQ(log.Count("No hay boton para acelerar"), 5);
}

// Each setter gets a value outside its range and must stop at the nearest limit. The steering
// speed has a lower limit above zero, so the wheels can't lose their response entirely.
TEST(WheelVehicle, PropertiesClampAndTopSpeedTruncates)
{
    WheelVehicle v;
    v.SetSteerAngle(80.f);
    v.SetSteerSpeed(0.f);
    v.SetJumpVel(3.f);
    v.SetDriftIntensity(-1.f);
    v.SetDownforce(9.f);
    v.SetThrottle(-4.f);
    v.SetBoostRegen(2.f);
    v.SetBoost(50.f);
    EXPECT_FLOAT_EQ(v.SteerAngle(), 50.f);
    EXPECT_FLOAT_EQ(v.steerSpeed, 0.001f);
    EXPECT_FLOAT_EQ(v.JumpVel(), 1.5f);
    EXPECT_FLOAT_EQ(v.DriftIntensity(), 0.f);
    EXPECT_FLOAT_EQ(v.Downforce(), 5.f);
    EXPECT_FLOAT_EQ(v.throttle, -1.f);
    EXPECT_FLOAT_EQ(v.BoostRegen(), 1.f);
    EXPECT_FLOAT_EQ(v.boost, v.MaxBoost());
    EXPECT_EQ(v.GetMaxSpeed(), 200);
    auto drive = std::make_shared<PlayerDriveDefinition>();
    // A curve ending at 199.9 tells truncation from rounding, which would give 200.
    drive->motorTorque = AnimationCurve{{0.f, 100.f, 0.f, 0.f}, {199.9f, 0.f, 0.f, 0.f}};
    v.SetDefinition(drive);
    EXPECT_EQ(v.GetMaxSpeed(), 199);
}

}  // namespace
}  // namespace wl
