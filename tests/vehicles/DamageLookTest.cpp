// Damage you can see, and the wreck that stays on the road.
#include "CarWorld.h"

#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "vehicles/CarController.h"
#include "vehicles/CarLivery.h"
#include "vehicles/DamageIA.h"
#include "vehicles/DamageLook.h"
#include "vehicles/WheelVehicle.h"
#include "vehicles/effects/ParticleSystem.h"

#include <gtest/gtest.h>

namespace wl {
namespace {

using test::CarWorld;

Collision Hit(float impulse)
{
    Collision c;
    c.impulse = Vec3(impulse, 0.f, 0.f);
    return c;
}

TEST(DamageLook, SmokesBelowHalfBurnsAndDarkensBelowAQuarterAndEndsACharredWreck)
{
    CarWorld world;
    CarController& car = world.OpponentCar(CarWorld::ShippedCar(1));
    DamageIA& damage = *car.GetComponent<DamageIA>();
    DamageLook& look = *car.GetComponent<DamageLook>();
    Material& paint = *car.GetComponent<CarLivery>()->paint;
    world.Step();
    const Vec3 clean = Vec3(paint.color);
    // Impulse that costs `percent` of the car's health.
    auto costing = [&](float percent) {
        return damage.initialHealth() * percent / 100.f * static_cast<float>(damage.resistance()) * Time::fixedDeltaTime;
    };

    struct Case {
        float cost;  // percent of health this hit takes
        DamageLook::Stage stage;
        bool smoke, fire;
    };
    const Case cases[] = {
        {40.f, DamageLook::Stage::Intact, false, false},    // 60 %
        {15.f, DamageLook::Stage::Smoking, true, false},    // 45 %
        {25.f, DamageLook::Stage::Burning, true, true},     // 20 %
        {30.f, DamageLook::Stage::Wrecked, true, true},     // destroyed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cost);
        damage.OnCollisionEnter(Hit(costing(c.cost)));
        world.Step();
        EXPECT_EQ(look.stage(), c.stage);
        EXPECT_EQ(look.smoke->isEmitting(), c.smoke);
        EXPECT_EQ(look.fire->isEmitting(), c.fire);
        EXPECT_EQ(look.fireLight->enabled(), c.fire);
    }
    EXPECT_LT(glm::length(Vec3(paint.color)), 0.2f * glm::length(clean));  // charred
    EXPECT_EQ(car.gameObject().tag, "Obstacle");                          // the others steer round it
}

TEST(DamageLook, AnOpponentsWreckStaysOnTheRoadAsSomethingToHit)
{
    CarWorld world;
    CarController& wreck = world.OpponentCar(CarWorld::ShippedCar(1), Vec3(0.f, 0.f, 20.f));
    WheelVehicle& player = world.PlayerCar(CarWorld::ShippedCar(0));
    world.StepSeconds(0.5);
    wreck.GetComponent<DamageIA>()->Death();
    world.StepSeconds(1.0);

    // Still there, still solid: a ray down onto it and the player's car both meet it.
    const Vec3 at = wreck.transform().position();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(world.scene(), at + Vec3(0.f, 5.f, 0.f), Vec3(0.f, -1.f, 0.f), hit, 10.f));
    EXPECT_EQ(hit.rigidbody, wreck.GetComponent<RigidBody>());

    player.GetComponent<RigidBody>()->SetVelocity(Vec3(0.f, 0.f, 15.f));
    world.StepSeconds(2.5);
    // The player's car met it and shoved it along, but never drove through it.
    EXPECT_GT(wreck.transform().position().z - at.z, 0.5f);
    EXPECT_LT(player.transform().position().z, wreck.transform().position().z - 2.f);
}

}  // namespace
}  // namespace wl
