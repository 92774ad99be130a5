// The opponent driver's obstacle sweep on a real physics world: ray length and
// angled-ray weight by speed, which rays count, and how the verdict is reached.
#include "CarWorld.h"

#include "platform/core/Scene.h"
#include "platform/physics/RigidBody.h"
#include "vehicles/CarAIControl.h"
#include "vehicles/CarController.h"

#include <gtest/gtest.h>

#include <optional>

namespace wl {
namespace {

constexpr float kMph = 2.23693629f;  // mph per m/s

// An opponent standing on flat ground at the origin, facing +Z, with the sweep's
// ray origins worked out from its sensor settings.
struct SweepFixture {
    test::CarWorld world;
    CarAIControl* driver = nullptr;
    Vec3 right{0.f}, left{0.f};  // origins of the right and left rays, world

    SweepFixture()
    {
        CarController& car = world.OpponentCar(test::CarWorld::ShippedCar(0));
        world.Step(5);  // wake and start; the race has not started, so it stands still
        driver = car.GetComponent<CarAIControl>();
        const Transform& t = car.transform();
        const Vec3 base = t.position() + t.forward() * driver->frontSensorPosition.z + t.up() * driver->frontSensorPosition.y;
        right = base + t.right() * driver->frontSideSensorPosition;
        left = base - t.right() * driver->frontSideSensorPosition;
    }

    // A box tagged "Obstacle" (or not), centred `ahead` m along `direction` from `from`.
    GameObject& Thing(Vec3 from, Vec3 direction, float ahead, Vec3 size, bool obstacle = true, float yaw = 0.f)
    {
        Vec3 centre = from + math::Normalized(direction) * ahead;
        GameObject& go = world.Box(obstacle ? "Obstacle" : "Wall", centre, size, math::Euler(0.f, yaw, 0.f));
        if (obstacle) go.tag = "Obstacle";
        return go;
    }

    // One sweep with the car moving forward at `mph`.
    void SweepAt(float mph)
    {
        driver->m_Rigidbody->SetVelocity(driver->transform().forward() * (mph / kMph));
        driver->Sensors();
    }
};

Vec3 Angled(float degrees) { return math::AngleAxis(degrees, math::Up) * math::Forward; }

TEST(CarAIControlSensors, RayLengthAndAngledWeightFollowTheSpeedTable)
{
    SweepFixture f;
    const auto reach = [&](float mph) { return f.driver->SensorReachAt(mph); };
    const float base = f.driver->sensorLength;
    EXPECT_FLOAT_EQ(reach(5.f).length, base);
    EXPECT_FLOAT_EQ(reach(5.f).angledWeight, 0.6f);
    EXPECT_FLOAT_EQ(reach(15.f).length, base);
    EXPECT_FLOAT_EQ(reach(15.f).angledWeight, 0.1f);
    EXPECT_FLOAT_EQ(reach(25.f).length, base + 5.f);
    EXPECT_FLOAT_EQ(reach(25.f).angledWeight, 0.6f);
    EXPECT_FLOAT_EQ(reach(35.f).length, base + 20.f);
    EXPECT_FLOAT_EQ(reach(35.f).angledWeight, 0.1f);
    EXPECT_FLOAT_EQ(reach(95.f).length, base + 30.f);
    // The boundaries belong to the band below them.
    EXPECT_FLOAT_EQ(reach(20.f).angledWeight, 0.1f);
    EXPECT_FLOAT_EQ(reach(30.f).length, base + 5.f);
    EXPECT_FLOAT_EQ(reach(90.f).length, base + 20.f);
}

// Sweeps of a real car at 15, 25 and 35 mph past obstacles placed for one ray or another.
TEST(CarAIControlSensors, SweepsAtFifteenTwentyFiveAndThirtyFiveMph)
{
    enum class Layout {
        RightAngledAt6,     // only the right angled ray can see it, 6 m out
        RightStraightAt10,  // only the right straight ray, 10 m out
        LeftAngledAt6,      // only the left angled ray, 6 m out
    };
    struct Case {
        Layout layout;
        float mph;
        std::optional<float> steer;  // expected steerObstacle, or no counted hit
    } cases[] = {
        {Layout::RightAngledAt6, 15.f, -0.1f},  {Layout::RightAngledAt6, 25.f, -0.6f},
        {Layout::RightAngledAt6, 35.f, -0.1f},  {Layout::RightAngledAt6, 5.f, -0.6f},
        {Layout::RightStraightAt10, 15.f, {}},  {Layout::RightStraightAt10, 25.f, -1.f},
        {Layout::RightStraightAt10, 35.f, -1.f}, {Layout::LeftAngledAt6, 25.f, 0.6f},
        {Layout::LeftAngledAt6, 35.f, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("layout " + std::to_string(static_cast<int>(c.layout)) + " at " + std::to_string(c.mph) + " mph");
        SweepFixture f;
        switch (c.layout) {
        case Layout::RightAngledAt6: f.Thing(f.right, Angled(30.f), 6.f, {0.6f, 2.f, 0.6f}); break;
        case Layout::RightStraightAt10: f.Thing(f.right + Vec3(0.1f, 0.f, 0.f), math::Forward, 10.f, {0.3f, 2.f, 0.3f}); break;
        case Layout::LeftAngledAt6: f.Thing(f.left, Angled(-30.f), 6.f, {0.6f, 2.f, 0.6f}); break;
        }
        f.driver->steerObstacle = 0.42f;
        f.SweepAt(c.mph);
        EXPECT_EQ(f.driver->avoiding, c.steer.has_value());
        EXPECT_NEAR(f.driver->steerObstacle, c.steer.value_or(0.42f), 1e-5f);
        EXPECT_EQ(f.driver->debugLines.empty(), !c.steer.has_value());
    }
}

TEST(CarAIControlSensors, TheUndecidedLookTurnsAwayFromTheFaceItSees)
{
    // Both straight rays on one face: m = -1 + 1 = 0, so a third look decides by the
    // sign of the face normal's world x.
    for (float yaw : {20.f, -20.f}) {
        SCOPED_TRACE(yaw);
        SweepFixture f;
        f.Thing((f.left + f.right) * 0.5f, math::Forward, 6.f, {3.f, 2.f, 0.4f}, true, yaw);
        f.SweepAt(10.f);
        ASSERT_TRUE(f.driver->avoiding);
        // Turned by +20 degrees the face towards the car points to -X; by -20 to +X.
        EXPECT_FLOAT_EQ(f.driver->steerObstacle, yaw > 0.f ? -1.f : 1.f);
    }
}

TEST(CarAIControlSensors, AnUntaggedHitCountsForNothingAndBlanksTheAngledRay)
{
    SweepFixture f;
    // A wall in front of the right sensor only, and an obstacle where the right angled ray would look.
    f.Thing(f.right + Vec3(0.1f, 0.f, 0.f), math::Forward, 5.f, {0.3f, 2.f, 0.3f}, false);
    f.Thing(f.right, Angled(30.f), 6.f, {0.6f, 2.f, 0.6f});
    f.driver->steerObstacle = 0.42f;
    f.SweepAt(15.f);
    EXPECT_FALSE(f.driver->avoiding);
    EXPECT_FLOAT_EQ(f.driver->steerObstacle, 0.42f);  // kept from before, unused
}

}  // namespace
}  // namespace wl
