#include "physics/TestCar.h"
#include "platform/core/Time.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace wl::test {
namespace {

class WheelCar : public ::testing::Test {
protected:
    // The test car settled on a flat floor (or one tilted about X by slopeDegrees).
    void Build(float slopeDegrees = 0.f, const TestCarSetup& setup = {})
    {
        const Quat tilt = math::Euler(slopeDegrees, 0.f, 0.f);
        runner.Build([&](Scene& s) {
            BuildFloor(s).transform().SetRotation(tilt);
            car = BuildTestCar(s, tilt * Vec3(0.f, RestHeight(setup) + 0.02f, 0.f), tilt, setup);
        });
        runner.StepSeconds(1.0);
    }
    float Speed() const { return car.driver->ForwardSpeedKmh(); }
    Vec3 Position() const { return car.root->transform().position(); }
    // Full throttle until the speed is reached; false if it never is.
    bool AccelerateTo(float kmh, double maxSeconds = 30.0)
    {
        car.driver->throttle = 1.f;
        for (int i = 0; i < static_cast<int>(maxSeconds / Time::fixedDeltaTime); ++i) {
            if (Speed() >= kmh) return true;
            runner.Step();
        }
        return false;
    }
    WheelHit Hit(int wheel) const
    {
        WheelHit hit;
        EXPECT_TRUE(car.wheels[static_cast<size_t>(wheel)]->GetGroundHit(hit)) << "wheel " << wheel;
        return hit;
    }

    SceneRunner runner;
    TestCar car;
};

TEST_F(WheelCar, RestsOnItsSuspensionAndHoldsStill)
{
    Build();
    EXPECT_NEAR(Position().y, RestHeight(), 0.005f);
    for (WheelCollider* w : car.wheels) {
        EXPECT_TRUE(w->isGrounded());
        EXPECT_NEAR(w->sprungMass(), 375.f, 1.f);
        Vec3 p;
        Quat q;
        w->GetWorldPose(p, q);
        EXPECT_NEAR(p.y, car.driver->setup.wheelRadius, 0.005f) << "drawn wheel touches the floor";
    }
    // The game keeps a tiny torque on idle wheels; the car must not creep or jitter.
    for (WheelCollider* w : car.wheels) w->motorTorque = 0.0001f;
    const Vec3 start = Position();
    float wander = 0.f;
    for (int i = 0; i < 500; ++i) {
        runner.Step();
        wander = std::max(wander, glm::length(Position() - start));
    }
    EXPECT_LT(wander, 0.002f);
    EXPECT_TRUE(car.body->IsSleeping());
}

// The wheels keep the still colliders around the car from step to step: one that
// comes, moves in under the car or goes must be seen (or no longer seen) at once.
TEST_F(WheelCar, WheelsSeeStillGroundThatComesMovesAndGoes)
{
    Build();
    Collider* floor = Hit(0).collider;
    ASSERT_NE(floor, nullptr);
    auto groundNow = [&] {
        car.body->WakeUp();
        runner.Step();
        return Hit(0).collider;
    };
    GameObject& plate = runner.scene().CreateGameObject("Plate");
    plate.transform().SetPosition(Vec3(50.f, 0.05f, 0.f));
    auto& plateCollider = plate.AddComponent<BoxCollider>();
    plateCollider.SetSize(Vec3(4.f, 0.1f, 6.f));
    EXPECT_EQ(groundNow(), floor) << "far away";
    plate.transform().SetPosition(Vec3(0.f, 0.05f, 0.f));
    EXPECT_EQ(groundNow(), &plateCollider) << "moved in under the car";
    Destroy(plate);
    runner.Step();
    EXPECT_EQ(groundNow(), floor) << "gone";
    GameObject& again = runner.scene().CreateGameObject("Plate");
    again.transform().SetPosition(Vec3(0.f, 0.05f, 0.f));
    auto& againCollider = again.AddComponent<BoxCollider>();
    againCollider.SetSize(Vec3(4.f, 0.1f, 6.f));
    EXPECT_EQ(groundNow(), &againCollider) << "appeared under the car";
}

// The wheels' place on the body is kept from step to step: a wheel or a mount above
// it set to a new local place must be felt at once.
TEST_F(WheelCar, WheelsFollowTheirMountsOnTheBody)
{
    Build();
    GameObject& mount = runner.scene().CreateGameObject("Mount", &car.root->transform());
    for (WheelCollider* w : car.wheels) w->transform().SetParent(&mount.transform());
    auto settle = [&] {
        for (int i = 0; i < 50; ++i) {
            car.body->WakeUp();
            runner.Step();
        }
        return Position().y;
    };
    EXPECT_NEAR(settle(), RestHeight(), 0.005f) << "re-mounted where they were";
    mount.transform().SetLocalPosition(Vec3(0.f, 0.1f, 0.f));
    EXPECT_NEAR(settle(), RestHeight() - 0.1f, 0.005f) << "mount raised: the body sits lower";
    car.wheels[0]->transform().SetLocalPosition(car.wheels[0]->transform().localPosition() + Vec3(0.f, -0.1f, 0.f));
    settle();
    EXPECT_GT(Hit(0).force, Hit(1).force + 100.f) << "one wheel lowered carries more";
}

// Counts the contacts its body's collider makes.
class BodyTouches : public Component {
public:
    int count = 0;
    void OnCollisionEnter(const Collision&) override { ++count; }
};

// Its top of travel sits inside the body's clearance: a hard landing bottoms the
// suspension out on its stops and the body never reaches the floor.
TEST_F(WheelCar, AHardLandingStopsOnTheWheelsNotTheBody)
{
    Build();
    auto& touches = car.root->AddComponent<BodyTouches>();
    car.body->SetPosition(Vec3(0.f, RestHeight() + 3.f, 0.f));
    runner.StepSeconds(3.0);
    EXPECT_EQ(touches.count, 0);
    EXPECT_NEAR(Position().y, RestHeight(), 0.01f);
    for (WheelCollider* w : car.wheels) EXPECT_TRUE(w->isGrounded());
}

TEST_F(WheelCar, ANoseHeavyCarLoadsItsFrontWheelsAndStillRestsLevel)
{
    TestCarSetup setup;
    setup.centerOfMass = Vec3(0.f, -0.35f, 0.6f);
    Build(0.f, setup);
    const float front = car.wheels[0]->sprungMass() + car.wheels[1]->sprungMass();
    const float rear = car.wheels[2]->sprungMass() + car.wheels[3]->sprungMass();
    EXPECT_NEAR(front + rear, setup.mass, 0.5f);
    // Balanced about the centre of mass: front × (1.35 − 0.6) = rear × (1.35 + 0.6).
    EXPECT_NEAR(front * 0.75f, rear * 1.95f, 1.f);
    EXPECT_NEAR(car.wheels[0]->sprungMass(), car.wheels[1]->sprungMass(), 0.1f);
    EXPECT_LT(math::Angle(car.root->transform().up(), math::Up), 0.2f);
}

TEST_F(WheelCar, BrakesHoldItOnASlopeAndReleasedItRollsDown)
{
    Build(8.f);
    car.driver->brake = 1.f;
    runner.StepSeconds(1.0);
    const Vec3 held = Position();
    runner.StepSeconds(5.0);
    EXPECT_LT(glm::length(Position() - held), 0.002f);

    car.driver->brake = 0.f;
    car.body->WakeUp();
    runner.StepSeconds(3.0);
    EXPECT_GT(Speed(), 10.f) << "facing downhill, it rolls forward";
    EXPECT_LT(Position().y, held.y - 0.5f);
}

TEST_F(WheelCar, AcceleratesTowardTopSpeedOnAStraightLine)
{
    Build();
    car.driver->throttle = 1.f;
    runner.StepSeconds(40.0);
    EXPECT_GT(Speed(), 175.f);
    EXPECT_LT(Speed(), 200.f);
    EXPECT_LT(std::fabs(Position().x), 0.05f) << "drifted sideways";
    EXPECT_LT(math::Angle(car.root->transform().forward(), math::Forward), 0.5f);
    EXPECT_TRUE(std::all_of(car.wheels.begin(), car.wheels.end(), [](auto* w) { return w->isGrounded(); }));
}

TEST_F(WheelCar, BrakesFromHighSpeedToAStop)
{
    Build();
    ASSERT_TRUE(AccelerateTo(100.f));
    car.driver->throttle = 0.f;
    car.driver->brake = 1.f;
    const Vec3 from = Position();
    runner.StepSeconds(1.0);
    EXPECT_NEAR(Hit(0).forwardSlip, -1.f, 0.05f) << "locked wheels skid";
    runner.StepSeconds(7.0);
    EXPECT_NEAR(Speed(), 0.f, 0.1f);
    const float distance = glm::length(Position() - from);
    EXPECT_GT(distance, 40.f);   // no grip beyond the tyres'
    EXPECT_LT(distance, 120.f);
    EXPECT_LT(std::fabs(Position().x), 0.05f);
}

TEST_F(WheelCar, NegativeTorqueReversesAndAHandbrakeLocksTheRearWheels)
{
    Build();
    car.driver->throttle = -0.5f;
    runner.StepSeconds(3.0);
    EXPECT_LT(Speed(), -15.f);
    EXPECT_LT(car.wheels[2]->rpm(), 0.f);

    // The largest finite torque locks a wheel without breaking the numbers.
    car.driver->SetEnabled(false);
    for (WheelCollider* w : car.wheels) w->motorTorque = 0.f;
    car.wheels[2]->brakeTorque = car.wheels[3]->brakeTorque = FLT_MAX;
    runner.StepSeconds(4.0);
    EXPECT_NEAR(Speed(), 0.f, 0.1f);
    EXPECT_EQ(car.wheels[2]->rpm(), 0.f);
    EXPECT_TRUE(std::isfinite(Position().z));
}

TEST_F(WheelCar, DoesNotTunnelThroughAThinWallAtTopSpeed)
{
    Build();
    runner.Build([&](Scene& s) {
        GameObject& wall = s.CreateGameObject("Wall");
        wall.transform().SetPosition(Vec3(0.f, 1.5f, 60.f));
        wall.AddComponent<BoxCollider>().SetSize(Vec3(40.f, 3.f, 0.5f));
    });
    car.driver->throttle = 1.f;
    car.body->SetVelocity(Vec3(0.f, 0.f, 199.f / 3.6f));
    runner.StepSeconds(3.0);
    const float front = Position().z + car.driver->setup.bodySize.z * 0.5f;
    EXPECT_LT(front, 60.f - 0.25f + 0.05f);
    EXPECT_NEAR(Speed(), 0.f, 5.f);
}

TEST_F(WheelCar, FullLockAtSixtyTurnsRightWithoutRollingOver)
{
    Build();
    ASSERT_TRUE(AccelerateTo(60.f));
    car.driver->steer = 30.f;  // positive steers toward +X
    float worstTilt = 0.f;
    for (int i = 0; i < 300; ++i) {
        runner.Step();
        worstTilt = std::max(worstTilt, math::Angle(car.root->transform().up(), math::Up));
        if (i == 50) {
            EXPECT_GT(car.body->angularVelocity().y, 0.2f) << "yawing right";
            const float front = std::fabs(Hit(0).sidewaysSlip);
            const float rear = std::fabs(Hit(2).sidewaysSlip);
            EXPECT_GT(front, 0.1f);
            EXPECT_LT(front, 1.f);
            EXPECT_LT(rear, front) << "a car at full lock understeers";
        }
    }
    EXPECT_LT(worstTilt, 10.f);
    EXPECT_GT(Position().x, 5.f);
    EXPECT_TRUE(std::all_of(car.wheels.begin(), car.wheels.end(), [](auto* w) { return w->isGrounded(); }));
}

TEST_F(WheelCar, SidewaysSlipIsTheSlipAngleInRadians)
{
    // Tyres without grip, so nothing changes the slide during the step: each wheel
    // crosses the ground at `angle` off its rolling direction, towards its right.
    Build();
    for (WheelCollider* w : car.wheels) {
        w->forwardFriction.stiffness = 0.f;
        w->sidewaysFriction.stiffness = 0.f;
    }
    for (float angle : {0.1f, 0.3f, 0.6f}) {
        car.body->SetVelocity(Vec3(std::tan(angle), 0.f, 1.f) * 10.f);
        car.body->SetAngularVelocity(Vec3(0.f));
        runner.Step();
        for (int w = 0; w < 4; ++w) EXPECT_NEAR(Hit(w).sidewaysSlip, angle, 2e-3f) << "wheel " << w;
    }
}

TEST_F(WheelCar, SlipIsSmallWhenCruisingAndLargeWhenTheWheelsSpin)
{
    Build();
    ASSERT_TRUE(AccelerateTo(80.f));
    car.driver->throttle = 0.25f;
    runner.StepSeconds(1.0);
    for (int w = 0; w < 4; ++w) {
        const WheelHit hit = Hit(w);
        EXPECT_LT(std::fabs(hit.forwardSlip), 0.05f);
        EXPECT_LT(std::fabs(hit.sidewaysSlip), 0.01f);
        EXPECT_NEAR(hit.force, 1500.f * 9.81f / 4.f, 300.f);
        EXPECT_NEAR(glm::dot(hit.forwardDir, math::Forward), 1.f, 1e-3f);
        EXPECT_NEAR(glm::dot(hit.sidewaysDir, math::Right), 1.f, 1e-3f);
    }
    // Far more torque than the tyres can pass on spins the wheels up.
    car.driver->SetEnabled(false);
    for (WheelCollider* w : car.wheels) w->motorTorque = 6000.f;
    runner.StepSeconds(0.5);
    EXPECT_GT(Hit(2).forwardSlip, 0.5f);
    EXPECT_GT(car.wheels[2]->rpm() * 2.f * math::Pi / 60.f * car.driver->setup.wheelRadius, Speed() / 3.6f + 5.f);
}

}  // namespace
}  // namespace wl::test
