// The jump as the player feels it: a tap of the jump key throws every shipped car
// clear of the road, high enough to read as a jump; held, it jumps higher but not
// out of the race, and the car lands on its wheels.
#include "CarWorld.h"

#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "flags/StaticVars.h"
#include "vehicles/WheelVehicle.h"

#include <gtest/gtest.h>


namespace wl {
namespace {

using test::CarWorld;

TEST(Jump, ATapThrowsTheCarClearOfTheRoadAndItLandsOnItsWheels)
{
    // A quick tap (two physics steps on the ground) and a held key.
    for (double tap : {0.04, 0.2})
    for (int index = 0; index < 6; ++index) {
        SCOPED_TRACE("car " + std::to_string(index));
        CarWorld world;
        world.AllButtons();
        WheelVehicle& car = world.PlayerCar(CarWorld::ShippedCar(index));
        RigidBody& body = *car.GetComponent<RigidBody>();
        world.StepSeconds(1.0);
        StaticVars::start = true;
        const float rest = body.position().y;

        Input::SetAxis("Jump", 1.f);
        world.StepSeconds(tap);  // a tap
        Input::SetAxis("Jump", 0.f);
        float peak = rest;
        for (int i = 0; i < 150; ++i) {
            world.Step();
            peak = std::max(peak, body.position().y);
        }
        EXPECT_GT(peak - rest, 0.8f) << "held " << tap << " s";
        EXPECT_LT(peak - rest, 4.f) << "a jump, not a launch; held " << tap << " s";
        EXPECT_TRUE(car.IsGrounded());
        EXPECT_GT(car.transform().up().y, 0.95f);
    }
}

}  // namespace
}  // namespace wl
