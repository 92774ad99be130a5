/*
 * Spawns player and opponent cars from their prefabs and checks how they are wired to their
 * definitions and how they behave under physics: at rest, flat out, at full lock and over a ramp.
 * The tests that drive a car share one order: create the buttons, spawn the car, let it settle,
 * set StaticVars::start, then press buttons and step the world. Buttons stay pressed across steps
 * until pressUp is called.
 */
#include "CarWorld.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "flags/StaticVars.h"
#include "vehicles/CarController.h"
#include "vehicles/CarPrefabs.h"
#include "vehicles/Damage.h"
#include "vehicles/DamageIA.h"
#include "vehicles/TuningParts.h"
#include "vehicles/WheelVehicle.h"
#include "vehicles/btnControl.h"

#include <gtest/gtest.h>

namespace wl {
namespace {

using test::CarWorld;

// Counted from the file, so a car added to cars.json is covered by the loops below without a
// change here.
int CarCount() { return static_cast<int>(LoadCarDefinitions(test::SourceFolder() / "content/cars.json").size()); }

// Expects the part at index 0 to be active and the others hidden: for three kits that is true,
// false, false. A failed ASSERT leaves only this helper, and the caller goes on with its other
// checks.
void ExpectFirstPartShown(const std::vector<GameObject*>& parts, size_t count)
{
    ASSERT_EQ(parts.size(), count);
    for (size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(parts[i]->activeSelf(), i == 0);
}

TEST(CarPrefabs, EveryPlayerCarStandsStillOnItsFourWheels)
{
    for (int i = 0; i < CarCount(); ++i) {
        // Declared before the world, so it is set up first and torn down last, once the world is
        // gone.
        EngineScope fresh;  // each car starts the game afresh
        CarWorld world;
        const CarDefinition& def = CarWorld::ShippedCar(i);
        // Spawned 0.2 m up, so the car has to drop and settle before the checks, which expect its
        // height to be back within 5 cm of 0.
        WheelVehicle& car = world.PlayerCar(def, Vec3(0.f, 0.2f, 0.f));
        world.StepSeconds(2.0);
        SCOPED_TRACE(def.name);

        GameObject& root = car.gameObject();
        EXPECT_EQ(root.tag, "Player");
        EXPECT_EQ(root.transform().Find("Body")->gameObject().tag, "Player");
        EXPECT_TRUE(car.IsGrounded());
        // The y of the up vector is the cosine of the tilt, so 0.999 allows about 2.6 degrees.
        EXPECT_GT(car.transform().up().y, 0.999f);
        EXPECT_LT(glm::length(car.GetComponent<RigidBody>()->velocity()), 0.05f);
        EXPECT_NEAR(car.transform().position().y, 0.f, 0.05f);  // the car frame's origin is on the ground at rest

        EXPECT_EQ(car.wheels.size(), 4u);
        EXPECT_EQ(car.turnWheel.size(), 2u);
        EXPECT_EQ(car.driveWheel.size(), def.player.driveType == CarDriveType::FourWheelDrive ? 4u : 2u);
        EXPECT_EQ(car.m_colliders.size(), 2u);
        // The top speed isn't a setting of its own: it is the position of the last torque key, cut
        // to a whole number.
        EXPECT_EQ(car.GetMaxSpeed(), static_cast<int>(def.player.motorTorque.keys().back().time));
        EXPECT_EQ(car.GetComponent<Damage>()->playerController, &car);
        EXPECT_FLOAT_EQ(car.GetComponent<Damage>()->health, def.player.damage.initialHealth);

        const auto& parts = *root.GetComponent<TuningParts>();
        EXPECT_EQ(parts.CarNumber, i);
        ExpectFirstPartShown(parts.Kits, def.kits.size());
        ExpectFirstPartShown(parts.Spoilers, def.spoilers.size());
        // Each corner of the car has its own list of wheel designs, so all four lists must show
        // the same first one.
        for (const auto* corner : {&parts.WheelFL, &parts.WheelFR, &parts.WheelRL, &parts.WheelRR})
            ExpectFirstPartShown(*corner, def.wheelDesigns.size());
    }
}

TEST(CarPrefabs, OpponentCarsAreWiredToTheirDrivetrain)
{
    CarWorld world;
    const CarDefinition& def = CarWorld::ShippedCar(2);
    CarController& car = world.OpponentCar(def);
    world.StepSeconds(1.0);
    EXPECT_EQ(car.gameObject().tag, "Enemy");
    EXPECT_EQ(car.definition().driveType, def.opponent.driveType);
    EXPECT_FLOAT_EQ(car.m_Topspeed, def.opponent.topspeed);
    for (int i = 0; i < 4; ++i) {
        // ASSERT rather than EXPECT, as the wheel pointer is dereferenced two lines further down.
        ASSERT_NE(car.m_WheelColliders[i], nullptr);
        ASSERT_NE(car.m_WheelMeshes[i], nullptr);
        EXPECT_TRUE(car.m_WheelColliders[i]->isGrounded());
    }
    auto& damage = *car.GetComponent<DamageIA>();
    EXPECT_EQ(damage.m_CarController, &car);
    EXPECT_FLOAT_EQ(damage.health, def.opponent.damage.initialHealth);
}

TEST(CarPrefabs, ACarReadsItsSettingsFromItsDefinitionWithinTheControllersRanges)
{
    // A definition unlike any shipped car, built in code so no file check stands
    // between it and the prefab: settings past the controller's ranges included.
    CarDefinition def = CarWorld::ShippedCar(0);
    // The last key sits at 123, which is where the top speed of 123 expected below comes from.
    def.player.motorTorque = AnimationCurve{{0.f, 150.f, 0.f, 0.f}, {123.f, 0.f, 0.f, 0.f}};
    def.player.brakeForce = 999.f;
    def.player.diffGearing = 2.5f;
    def.player.maxBoost = 3.f;
    def.player.boostForce = 2000.f;
    def.player.damage = {5555.f, 70};
    def.player.steerAngle = 80.f;       // past 50
    def.player.jumpVel = 2.2f;          // past 1.5
    def.player.driftIntensity = -1.f;   // below 0
    def.player.downforce = 9.f;         // past 5
    def.player.boostRegen = 4.f;        // past 1
    def.opponent.topspeed = 77.f;
    def.opponent.slipLimit = 0.4f;
    def.opponent.damage = {444.f, 30};

    CarWorld world;
    auto buttons = world.AllButtons();
    // Both player cars come from this one prefab, which lets the test see what they share and what
    // a setter separates.
    const Prefab prefab = PlayerCarPrefab(def);
    // The quaternion takes w first, so this is the identity: no rotation.
    const Quat ahead(1.f, 0.f, 0.f, 0.f);
    WheelVehicle& car = *world.scene().Instantiate(prefab, Vec3(0.f), ahead).GetComponent<WheelVehicle>();
    WheelVehicle& twin = *world.scene().Instantiate(prefab, Vec3(10.f, 0.f, 0.f), ahead).GetComponent<WheelVehicle>();
    // The three cars stand 10 m apart along x, so that they don't touch.
    CarController& opponent = world.OpponentCar(def, Vec3(-10.f, 0.f, 0.f));
    world.Step();

    EXPECT_EQ(&car.definition(), &twin.definition()) << "cars of one prefab refer to one definition";
    EXPECT_EQ(car.GetMaxSpeed(), 123);
    EXPECT_FLOAT_EQ(car.BrakeForce(), 999.f);
    EXPECT_FLOAT_EQ(car.initialDiffGearing(), 2.5f);
    EXPECT_FLOAT_EQ(car.boost, 3.f);
    EXPECT_FLOAT_EQ(car.BoostForce(), 2000.f);
    const Damage& damage = *car.GetComponent<Damage>();
    EXPECT_FLOAT_EQ(damage.health, 5555.f);
    EXPECT_EQ(damage.resistance(), 70);
    // Clamped as their setters would, however the values got in.
    EXPECT_FLOAT_EQ(car.SteerAngle(), 50.f);
    EXPECT_FLOAT_EQ(car.JumpVel(), 1.5f);
    EXPECT_FLOAT_EQ(car.DriftIntensity(), 0.f);
    EXPECT_FLOAT_EQ(car.Downforce(), 5.f);
    EXPECT_FLOAT_EQ(car.BoostRegen(), 1.f);
    // With the start flag set and the right button held, one step brings steering to full lock:
    // 50, not the 80 written into the definition.
    StaticVars::start = true;
    buttons.right->pressDown();
    world.Step();
    EXPECT_FLOAT_EQ(car.steering, 50.f) << "the controller steers to the clamped lock";

    EXPECT_FLOAT_EQ(opponent.MaxSpeed(), 77.f);
    EXPECT_FLOAT_EQ(opponent.definition().slipLimit, 0.4f);
    EXPECT_FLOAT_EQ(opponent.GetComponent<DamageIA>()->health, 444.f);

    // A setter gives the car its own copy rather than change its twin's.
    twin.SetSteerAngle(10.f);
    EXPECT_FLOAT_EQ(twin.SteerAngle(), 10.f);
    EXPECT_FLOAT_EQ(car.SteerAngle(), 50.f);

    // A changed definition changes the car.
    auto changed = std::make_shared<PlayerDriveDefinition>(car.definition());
    changed->steerAngle = 20.f;
    changed->brakeForce = 1234.f;
    car.SetDefinition(changed);
    // The right button is still held from before, so a single step takes steering to the new lock
    // of 20.
    world.Step();
    EXPECT_FLOAT_EQ(car.SteerAngle(), 20.f);
    EXPECT_FLOAT_EQ(car.steering, 20.f);
    EXPECT_FLOAT_EQ(car.initialBrakeForce(), 1234.f);
    EXPECT_FLOAT_EQ(car.BrakeForce(), 1234.f);
}

TEST(CarPrefabs, RayQueriesLookPastTheCarsOwnBody)
{
    CarWorld world;
    WheelVehicle& car = world.PlayerCar(CarWorld::ShippedCar(0));
    world.Box("Wall", Vec3(0.f, 1.f, 10.f), Vec3(10.f, 2.f, 0.5f));
    world.Step();
    // Remembered so that the test can tell whether the queries left the body's layer as they found
    // it.
    const int layer = car.m_colliders[0]->gameObject().layer;

    // From behind the car, through it, to the wall 9.75 m further on.
    const Vec3 behind(0.f, 0.6f, -5.f);
    // The wall is 0.5 m thick around z = 10, so its near face is at 9.75, which is 14.75 m from
    // the start at -5. A sphere of radius 0.2 touches it that much sooner, at 14.55.
    EXPECT_NEAR(car.SphereRaycastOthers(behind, Vec3(0.f, 0.f, 1.f), 0.2f, 50.f, Physics::DefaultRaycastLayers), 14.55f, 0.05f);
    // This query takes an end point, not a direction, and returns the place it hit, so z is
    // compared with the wall's face itself.
    EXPECT_NEAR(car.RaycastOthers(behind, Vec3(0.f, 0.6f, 30.f), Physics::DefaultRaycastLayers).z, 9.75f, 1e-3f);
    // Nothing in the way: the full distance and the end point.
    EXPECT_FLOAT_EQ(car.SphereRaycastOthers(behind, Vec3(0.f, 0.f, -1.f), 0.2f, 50.f, Physics::DefaultRaycastLayers), 50.f);
    EXPECT_EQ(car.RaycastOthers(behind, Vec3(0.f, 0.6f, -30.f), Physics::DefaultRaycastLayers), Vec3(0.f, 0.6f, -30.f));
    EXPECT_EQ(car.m_colliders[0]->gameObject().layer, layer);  // restored

    // A plain ray does hit the car.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(world.scene(), behind, Vec3(0.f, 0.f, 1.f), hit, 50.f));
    // The wall is 14.75 m away, so a hit nearer than 5 m can only be the car standing around the
    // origin.
    EXPECT_LT(hit.distance, 5.f);
}

// Holds the throttle from a standing start on a long straight (m/s history kept).
float TopSpeedAfter(float seconds)
{
    CarWorld world;
    auto buttons = world.AllButtons();
    // The ground ends at z = 1000, so starting at -900 leaves 1900 m ahead. 35 s at 155 km/h,
    // about 43 m/s, takes roughly 1500 m of it.
    WheelVehicle& car = world.PlayerCar(CarWorld::ShippedCar(0), Vec3(0.f, 0.f, -900.f));
    world.StepSeconds(0.5);
    StaticVars::start = true;
    buttons.throttle->pressDown();
    float top = 0.f;
    for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
        world.Step();
        // Keeps the peak, not the final speed, so a dip towards the end doesn't count against the
        // car.
        top = std::max(top, car.speed);
    }
    return top;
}

TEST(CarPrefabs, FirstCarTopsOutNearItsListedTopSpeed)
{
    // Listed at 150 km/h, where its torque curve reaches zero.
    const float top = TopSpeedAfter(35.f);
    EXPECT_GT(top, 125.f);
    EXPECT_LT(top, 155.f);
}

TEST(CarPrefabs, FullLockAtSpeedDoesNotRollTheCar)
{
    for (int i = 0; i < CarCount(); ++i) {
        CarWorld world;
        auto buttons = world.AllButtons();
        WheelVehicle& car = world.PlayerCar(CarWorld::ShippedCar(i));
        world.StepSeconds(0.5);
        StaticVars::start = true;
        car.GetComponent<RigidBody>()->SetVelocity(car.transform().forward() * 25.f);  // 90 km/h
        buttons.throttle->pressDown();
        buttons.right->pressDown();
        float lowestUp = 1.f;
        for (int s = 0; s < 200; ++s) {
            world.Step();
            // The lowest value over the run is kept, since a car that rolled over completely and
            // landed upright would look fine at the end. The limit of 0.9 is a lean of about 26
            // degrees.
            lowestUp = std::min(lowestUp, car.transform().up().y);
        }
        EXPECT_GT(lowestUp, 0.9f) << CarWorld::ShippedCar(i).name;
    }
}

TEST(CarPrefabs, ARampLaunchLandsOnTheWheels)
{
    CarWorld world;
    auto buttons = world.AllButtons();
    world.Ramp(15.f, 12.f);
    WheelVehicle& car = world.PlayerCar(CarWorld::ShippedCar(0));
    world.StepSeconds(0.5);
    StaticVars::start = true;
    // The ramp begins at z = 15, which this speed reaches after about 0.75 s, well within the 150
    // steps.
    car.GetComponent<RigidBody>()->SetVelocity(Vec3(0.f, 0.f, 20.f));
    buttons.throttle->pressDown();
    float highest = 0.f;
    for (int s = 0; s < 150; ++s) {
        world.Step();
        highest = std::max(highest, car.transform().position().y);
    }
    buttons.throttle->pressUp();
    // Time to come down and settle with the throttle released: the checks below ask for four
    // wheels' worth of stability, at most about 18 degrees of tilt, and for ground contact.
    world.StepSeconds(2.0);
    EXPECT_GT(highest, 1.f);  // it flew
    EXPECT_GT(car.transform().up().y, 0.95f);
    EXPECT_TRUE(car.IsGrounded());
}

}  // namespace
}  // namespace wl
