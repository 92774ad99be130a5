// The jump as the player feels it, at the controller's top jump velocity (1.5 m/s
// per physics step on the ground): a tap hops every shipped car off the road;
// held, it jumps clear of it but not out of the race, and the car lands on its
// wheels.
#include "CarWorld.h"

#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "flags/StaticVars.h"
#include "vehicles/WheelVehicle.h"

#include <gtest/gtest.h>


namespace wl {
namespace {

using test::CarWorld;

TEST(Jump, ATapHopsTheCarAHeldKeyJumpsItAndItLandsOnItsWheels)
{
    struct Press {
        double seconds;
        float rise;  // m, at least
    };
    // A quick tap (two physics steps on the ground) and a held key.
    for (const Press press : {Press{0.04, 0.3f}, Press{0.2, 0.8f}})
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
        world.StepSeconds(press.seconds);
        Input::SetAxis("Jump", 0.f);
        float peak = rest;
        for (int i = 0; i < 150; ++i) {
            world.Step();
            peak = std::max(peak, body.position().y);
        }
        EXPECT_GT(peak - rest, press.rise) << "held " << press.seconds << " s";
        EXPECT_LT(peak - rest, 4.f) << "a jump, not a launch; held " << press.seconds << " s";
        EXPECT_TRUE(car.IsGrounded());
        EXPECT_GT(car.transform().up().y, 0.95f);
    }
}

}  // namespace
}  // namespace wl
