/*
 * Drives an opponent car's CarController on flat ground and checks the torques, gears, slip and
 * steering it arrives at. The Drivetrain fixture switches the car's own AI driver off and puts a
 * Commander on the same object, so whatever a test writes into command reaches Move on each
 * physics step. Tests that need exact figures set a velocity or torque by hand and call Move
 * directly, without stepping the world in between.
 */
#include "CarWorld.h"

#include "platform/core/Scene.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "samples/WheelEffectsSample.h"
#include "vehicles/CarAIControl.h"
#include "vehicles/CarController.h"

#include <gtest/gtest.h>

#include <limits>

namespace wl {
namespace {

using test::CarWorld;

// Gives the drivetrain the same command every physics step, as its driver would.
struct Commander : Component {
    // Has to be set before the first physics step, because FixedUpdate uses it without a check.
    CarController* drivetrain = nullptr;
    float steering = 0.f, accel = 0.f, footbrake = 0.f, handbrake = 0.f;
    void FixedUpdate() override { drivetrain->Move(steering, accel, footbrake, handbrake); }
};

// An opponent car on flat ground, settled, commanded by the test instead of its
// driver.
struct Drivetrain : ::testing::Test {
    // Members are initialised in the order they are declared, and the later ones need the earlier:
    // car is spawned in world, and body and command belong to the car's object.
    CarWorld world;
    CarController& car = world.OpponentCar(CarWorld::ShippedCar(0));
    RigidBody& body = *car.GetComponent<RigidBody>();
    Commander& command = car.gameObject().AddComponent<Commander>();

    Drivetrain()
    {
        command.drivetrain = &car;
        // The AI goes off before the first step, so that the commander's values are what the car
        // follows.
        car.GetComponent<CarAIControl>()->SetEnabled(false);
        // The four command fields are still 0 here, so this second lets the car come to rest on
        // its suspension without being driven.
        world.StepSeconds(1.0);
    }
    // Projected on the car's forward axis, so reversing gives a negative value, which a plain
    // speed would hide.
    float ForwardSpeed() const { return glm::dot(body.velocity(), car.transform().forward()); }  // m/s
    // Gives the car a copy of its definition, changed.
    template <class Change>
    void Redefine(Change change)
    {
        auto definition = std::make_shared<OpponentDriveDefinition>(car.definition());
        change(*definition);
        car.SetDefinition(definition);
    }
};

TEST_F(Drivetrain, StartsUndamagedFromItsDefinition)
{
    EXPECT_FLOAT_EQ(car.m_MaxHandbrakeTorque, std::numeric_limits<float>::max());
    EXPECT_FLOAT_EQ(car.initialTopspeed(), car.m_Topspeed);
    EXPECT_FLOAT_EQ(car.initialFullTorqueOverAllWheels(), car.m_FullTorqueOverAllWheels);
    EXPECT_EQ(body.centerOfMass(), car.m_CentreOfMassOffset);
}

TEST_F(Drivetrain, FullFootbrakeAtRestReversesOnEveryWheel)
{
    // Move takes braking as a negative footbrake: -1 turns into a BrakeInput of 1. With the car at
    // rest it shows up as reverse torque on the wheels, not as brake torque.
    command.footbrake = -1.f;
    world.StepSeconds(1.5);
    for (WheelCollider* w : car.m_WheelColliders) {
        EXPECT_FLOAT_EQ(w->motorTorque, -car.definition().reverseTorque);
        EXPECT_FLOAT_EQ(w->brakeTorque, 0.f);
    }
    EXPECT_FLOAT_EQ(car.BrakeInput, 1.f);
    EXPECT_LT(ForwardSpeed(), -1.f);

    // The handbrake locks the rear wheels.
    command.handbrake = 1.f;
    world.Step();
    EXPECT_FLOAT_EQ(car.m_WheelColliders[2]->brakeTorque, std::numeric_limits<float>::max());
    EXPECT_FLOAT_EQ(car.m_WheelColliders[3]->brakeTorque, std::numeric_limits<float>::max());
    world.StepSeconds(2.0);
    // The handbrake torque is the largest finite float, about 3.4e38, so a product with it can
    // overflow to infinity or NaN and spread to the position. The two seconds before this give
    // that time to show.
    EXPECT_TRUE(std::isfinite(car.transform().position().z));
}

TEST_F(Drivetrain, ABrakeCommandWhileMovingForwardBrakesOnTopOfTheThrust)
{
    command.accel = 1.f;
    world.StepSeconds(2.0);
    // In mph, so about 2.2 m/s. It is an ASSERT because the same brake command on a standing car
    // would reverse it, and the checks below would mean nothing.
    ASSERT_GT(car.CurrentSpeed(), 5.f);

    command.footbrake = -1.f;  // a positive brake after clamping
    world.Step();
    for (WheelCollider* w : car.m_WheelColliders) {
        EXPECT_FLOAT_EQ(w->brakeTorque, car.m_BrakeTorque);
        EXPECT_GT(w->motorTorque, 0.f);  // four-wheel drive keeps its thrust
    }
    command.footbrake = 1.f;  // clamps to no brake at all
    world.Step();
    for (WheelCollider* w : car.m_WheelColliders) EXPECT_FLOAT_EQ(w->brakeTorque, 0.f);
    EXPECT_FLOAT_EQ(car.BrakeInput, 0.f);
}

TEST_F(Drivetrain, SpeedCapUsesItsOwnUnitWhileGearsStayInMph)
{
    struct Case {
        SpeedType unit;
        float cap;  // m/s
    };
    // The figure 100 gives two caps: 100 mph is 44.70 m/s and 100 km/h is 27.78 m/s.
    for (const Case& c : {Case{SpeedType::MPH, 100.f / 2.23693629f}, Case{SpeedType::KPH, 100.f / 3.6f}}) {
        Redefine([&](OpponentDriveDefinition& d) {
            d.speedType = c.unit;
            d.topspeed = 100.f;
        });
        // 60 m/s lies above both caps, so a single Move has to cut it. No physics step follows, so
        // drag and friction can't blur the result.
        body.SetVelocity(car.transform().forward() * 60.f);
        car.Move(0.f, 0.f, 0.f, 0.f);
        EXPECT_NEAR(glm::length(body.velocity()), c.cap, 1e-3f);
        // CurrentSpeed stays in mph whatever the unit of the cap: 27.78 m/s reads as 62.14.
        EXPECT_NEAR(car.CurrentSpeed(), c.cap * 2.23693629f, 1e-2f);
    }
}

TEST_F(Drivetrain, GearsChangeOneAtATimeUpAndDown)
{
    car.m_Topspeed = 100.f;  // mph; five gears of 20 mph each
    body.SetVelocity(car.transform().forward() * (50.f / 2.23693629f));  // half of top speed
    std::vector<int> gears;
    for (int i = 0; i < 4; ++i) {
        // One call shifts by one gear at most. 50 mph falls in the third band, 40 to 60, which is
        // index 2, so the car passes through 1 and then stays at 2.
        car.Move(0.f, 0.f, 0.f, 0.f);
        gears.push_back(car.m_GearNum);
    }
    EXPECT_EQ(gears, (std::vector<int>{1, 2, 2, 2}));
    const float revsInThirdGear = car.Revs;
    EXPECT_GT(revsInThirdGear, 0.f);
    EXPECT_LE(revsInThirdGear, 1.f);

    // 10 mph lies in the lowest band, 0 to 20, so the index steps down from 2 through 1 and holds
    // at 0.
    body.SetVelocity(car.transform().forward() * (10.f / 2.23693629f));
    gears.clear();
    for (int i = 0; i < 3; ++i) {
        car.Move(0.f, 0.f, 0.f, 0.f);
        gears.push_back(car.m_GearNum);
    }
    EXPECT_EQ(gears, (std::vector<int>{1, 0, 0}));
}

TEST_F(Drivetrain, TractionControlAdjustsOncePerDrivenWheel)
{
    struct Case {
        CarDriveType type;
        int drivenWheels;
    };
    for (const Case& c : {Case{CarDriveType::FourWheelDrive, 4}, Case{CarDriveType::RearWheelDrive, 2},
                          Case{CarDriveType::FrontWheelDrive, 2}}) {
        Redefine([&](OpponentDriveDefinition& d) { d.driveType = c.type; });
        // Set again in each round so the additions don't pile up. A driven wheel that doesn't slip
        // adds 10 * tractionControl, so four-wheel drive adds 40 times that setting and the other
        // two add 20 times.
        car.m_CurrentTorque = 100.f;
        car.Move(0.f, 0.f, 0.f, 0.f);  // at rest: no wheel slips
        EXPECT_FLOAT_EQ(car.m_CurrentTorque, 100.f + c.drivenWheels * 10.f * car.definition().tractionControl);
    }
    car.m_CurrentTorque = car.m_FullTorqueOverAllWheels;
    car.Move(0.f, 0.f, 0.f, 0.f);
    EXPECT_FLOAT_EQ(car.m_CurrentTorque, car.m_FullTorqueOverAllWheels);  // capped
}

TEST_F(Drivetrain, SpinningRearWheelsCutTheTorqueAndStartTheSkidSound)
{
    std::array<WheelEffectsSample*, 4> effects{};
    for (int i = 0; i < 4; ++i) {
        // The link goes both ways: the effect learns its wheel, and the controller gets the effect
        // in the slot with the same index as the wheel.
        effects[i] = &car.m_WheelColliders[i]->gameObject().AddComponent<WheelEffectsSample>();
        effects[i]->wheel = car.m_WheelColliders[i];
        car.m_WheelEffects[i] = effects[i];
    }
    Redefine([](OpponentDriveDefinition& d) { d.driveType = CarDriveType::RearWheelDrive; });
    for (int i = 2; i < 4; ++i) car.m_WheelColliders[i]->forwardFriction.stiffness = 0.05f;  // on ice
    const float before = car.m_CurrentTorque;
    command.accel = 1.f;
    world.StepSeconds(0.5);

    WheelHit hit;
    ASSERT_TRUE(car.m_WheelColliders[2]->GetGroundHit(hit));
    // Confirms that the rear wheel really spins past slipLimit, so that the lower torque checked
    // next has the expected cause.
    EXPECT_GE(hit.forwardSlip, car.definition().slipLimit);
    EXPECT_LT(car.m_CurrentTorque, before);
    int playing = 0;
    for (auto* e : effects) playing += e->PlayingAudio() ? 1 : 0;
    EXPECT_EQ(playing, 1);  // one skid sound per car
    EXPECT_TRUE(effects[2]->skidding() || effects[3]->skidding());
    EXPECT_FALSE(effects[0]->skidding());

    // Throttle off and full grip back: the spin loses both its causes, and two seconds are allowed
    // for the skids and their sound to end.
    command.accel = 0.f;
    command.footbrake = 0.f;
    for (int i = 2; i < 4; ++i) car.m_WheelColliders[i]->forwardFriction.stiffness = 1.f;
    world.StepSeconds(2.0);
    for (auto* e : effects) {
        EXPECT_FALSE(e->PlayingAudio());
        EXPECT_FALSE(e->skidding());
    }
}

TEST_F(Drivetrain, VisibleWheelsFollowThePhysicsWheels)
{
    command.steering = 1.f;
    world.Step();
    for (int i = 0; i < 4; ++i) {
        Vec3 p;
        Quat q;
        car.m_WheelColliders[i]->GetWorldPose(p, q);
        EXPECT_LT(glm::length(car.m_WheelMeshes[i]->transform().position() - p), 0.05f);
    }
    EXPECT_FLOAT_EQ(car.m_WheelColliders[0]->steerAngle, car.m_MaximumSteerAngle);
    EXPECT_FLOAT_EQ(car.CurrentSteerAngle(), car.m_MaximumSteerAngle);
}

TEST_F(Drivetrain, DestroyCarTakesAllTorque)
{
    car.DestroyCar();
    EXPECT_TRUE(car.destroyed);
    // Both values must drop: traction control raises m_CurrentTorque towards
    // m_FullTorqueOverAllWheels, so a full torque left in place would let the thrust climb back.
    EXPECT_FLOAT_EQ(car.m_FullTorqueOverAllWheels, 0.f);
    EXPECT_FLOAT_EQ(car.m_CurrentTorque, 0.f);
}

}  // namespace
}  // namespace wl
