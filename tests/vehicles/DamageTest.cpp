/*
 * Checks how a collision costs health, for the player's car through Damage and for an opponent
 * through DamageIA, and what the lost health then does to the car. The impulse divided by the
 * physics step gives a force, the force divided by the resistance gives the points lost, and the
 * car is told the rest as a whole percentage. Some tests hand in made-up collisions or call
 * ChangeHealth directly; others drive into a wall in the physics world. After destruction the two
 * part ways: the player's car ignores further hits, while an opponent's health goes on falling
 * below zero.
 */
#include "CarWorld.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"
#include "flags/StaticVars.h"
#include "vehicles/CarAIControl.h"
#include "vehicles/CarController.h"
#include "vehicles/Damage.h"
#include "vehicles/DamageIA.h"
#include "vehicles/WheelVehicle.h"
#include "vehicles/effects/ParticleSystem.h"

#include <gtest/gtest.h>

namespace wl {
namespace {

using test::CarWorld;

// Records the impulse of every collision that begins on its object.
struct ImpactProbe : Component {
    std::vector<float> impulses;  // N·s
    void OnCollisionEnter(const Collision& c) override { impulses.push_back(glm::length(c.impulse)); }
};

// Only the impulse is filled in, so the expected damage in these tests follows from that one
// number.
Collision Hit(float impulse)
{
    Collision c;
    c.impulse = Vec3(impulse, 0.f, 0.f);
    return c;
}

// A car 20 m in front of a wall, facing it.
struct WallCrash {
    CarWorld world;
    GameObject& wall = world.Box("Wall", Vec3(0.f, 2.f, 20.f), Vec3(30.f, 4.f, 1.f));

    // The car first settles on its wheels for half a second, then gets its speed at once. At 20
    // m/s it covers the distance in under a second, so the 2 s also hold the rebound and any
    // second touch.
    void HitTheWall(RigidBody& body)
    {
        world.StepSeconds(0.5);
        body.SetVelocity(Vec3(0.f, 0.f, 20.f));  // 72 km/h
        world.StepSeconds(2.0);
    }
};

TEST(Damage, AWallCrashCostsImpulseOverStepOverResistance)
{
    WallCrash crash;
    WheelVehicle& car = crash.world.PlayerCar(CarWorld::ShippedCar(0));
    auto& damage = *car.GetComponent<Damage>();
    auto& probe = car.gameObject().AddComponent<ImpactProbe>();
    crash.HitTheWall(*car.GetComponent<RigidBody>());

    ASSERT_FALSE(probe.impulses.empty());
    float expected = damage.initialHealth();
    // The probe sits on the same object as Damage and records the same collisions, so replaying
    // its list through the formula must end at the same health. A crash may begin several
    // contacts, hence the sum instead of a single impulse.
    for (float impulse : probe.impulses) expected -= impulse / Time::fixedDeltaTime / static_cast<float>(damage.resistance());
    EXPECT_LT(damage.health, damage.initialHealth() - 100.f);  // a real knock
    EXPECT_NEAR(damage.health, expected, 0.01f);
    EXPECT_EQ(car.health, static_cast<int>(damage.health * 100.f / damage.initialHealth()));
    EXPECT_FALSE(car.destroyed);
}

TEST(Damage, PercentagesTruncateTowardZeroAndZeroImpulseCostsNothing)
{
    CarWorld world;
    WheelVehicle& car = world.PlayerCar(CarWorld::ShippedCar(0));
    auto& damage = *car.GetComponent<Damage>();
    // Round figures make a point worth 0.01 % and 100 N, so the results below can be checked by
    // hand.
    damage.SetDefinition(std::make_shared<const DamageDefinition>(DamageDefinition{10000.f, 100}));
    world.Step();

    damage.OnCollisionEnter(Hit(0.f));
    EXPECT_FLOAT_EQ(damage.health, 10000.f);
    EXPECT_EQ(car.health, 100);

    // 1000 N·s over a 0.02 s step is 50000 N: 500 points at resistance 100.
    damage.OnCollisionEnter(Hit(1000.f));
    EXPECT_NEAR(damage.health, 9500.f, 0.1f);
    EXPECT_EQ(car.health, 95);

    struct Case {
        float health;
        int percentage;
    };
    // 9999.5 points are 99.995 % and give 99, not a rounded 100. The negative rows tell truncation
    // from rounding down: -0.005 % gives 0, and -1.5 % gives -1 where a floor would give -2.
    for (const Case& c : {Case{9999.5f, 99}, Case{-0.5f, 0}, Case{-150.f, -1}}) {
        damage.health = 10000.f;
        // ChangeHealth takes a force, so the points to lose are multiplied by the resistance:
        // losing 0.5 points at resistance 100 takes 50 N. Health is refilled before each row so
        // that the losses don't add up.
        damage.ChangeHealth((10000.f - c.health) * static_cast<float>(damage.resistance()));
        EXPECT_EQ(car.health, c.percentage) << c.health;
    }
}

TEST(Damage, PlayerCarIsDestroyedOnceAtZeroAndIgnoresLaterCollisions)
{
    CarWorld world;
    WheelVehicle& car = world.PlayerCar(CarWorld::ShippedCar(0));
    auto& damage = *car.GetComponent<Damage>();
    world.Step();
    LogCapture log;

    // Exactly down to 0 points destroys the car.
    damage.ChangeHealth((damage.initialHealth() - 1.f) * static_cast<float>(damage.resistance()));
    // One point is left, and it costs as many newtons as the resistance. OnCollisionEnter divides
    // by the step, so the impulse is that force times the step: at resistance 100 and 0.02 s, 2
    // N·s.
    damage.OnCollisionEnter(Hit(1.f * static_cast<float>(damage.resistance()) * Time::fixedDeltaTime));
    EXPECT_FLOAT_EQ(damage.health, 0.f);
    EXPECT_TRUE(car.destroyed);
    EXPECT_TRUE(StaticVars::playerDestroyed);
    EXPECT_EQ(log.Count("Explocions"), 1);
    EXPECT_EQ(log.Count("Play"), 1);
    EXPECT_TRUE(damage.smokeParticle->isPlaying());
    EXPECT_TRUE(damage.explosionParticle->isPlaying());
    EXPECT_TRUE(damage.explosionSource->isPlaying());

    damage.OnCollisionEnter(Hit(5000.f));
    EXPECT_FLOAT_EQ(damage.health, 0.f);
    EXPECT_EQ(log.Count("Explocions"), 1);
    EXPECT_EQ(log.Count("Destruir"), 1);
}

// With 50 points at resistance 100, 100 N·s within a 0.02 s step is already fatal. The crash goes
// far past that, and neither the points nor the percentage is clamped at zero.
TEST(Damage, OneHardCrashDestroysTheCarWithANegativePercentage)
{
    WallCrash crash;
    WheelVehicle& car = crash.world.PlayerCar(CarWorld::ShippedCar(0));
    auto& damage = *car.GetComponent<Damage>();
    damage.SetDefinition(std::make_shared<const DamageDefinition>(DamageDefinition{50.f, 100}));  // before the car starts
    LogCapture log;
    crash.HitTheWall(*car.GetComponent<RigidBody>());

    EXPECT_TRUE(car.destroyed);
    EXPECT_TRUE(StaticVars::playerDestroyed);
    EXPECT_LT(damage.health, 0.f);
    EXPECT_LT(car.health, 0);
    EXPECT_EQ(log.Count("Explocions"), 1);
}

// An opponent's car, stepped once before each test body. The members are initialised in the order
// they are declared, so the world must come before the car, and the car before the components
// looked up on it.
struct OpponentDamage : ::testing::Test {
    CarWorld world;
    CarController& drivetrain = world.OpponentCar(CarWorld::ShippedCar(1));
    DamageIA& damage = *drivetrain.GetComponent<DamageIA>();
    CarAIControl& driver = *drivetrain.GetComponent<CarAIControl>();
    // Any component will do as the tracker, since the tests only check that it is removed at
    // destruction. A probe is easy to look up afterwards.
    Component& tracker = drivetrain.gameObject().AddComponent<ImpactProbe>();

    OpponentDamage()
    {
        damage.waypointProgressTracker = &tracker;
        world.Step();
    }
};

TEST_F(OpponentDamage, FindsItsDrivetrainAndDriverOnWake)
{
    EXPECT_EQ(damage.m_CarController, &drivetrain);
    EXPECT_EQ(damage.m_CarAIControl, &driver);
    EXPECT_FLOAT_EQ(damage.health, damage.initialHealth());
    EXPECT_FALSE(damage.smokeParticle->isPlaying());
}

TEST_F(OpponentDamage, RepeatedDeathsExplodeOnceAndKeepTheCarDestroyed)
{
    LogCapture log;
    // The impulse that takes exactly the full health. One and a half of it leaves -50 %, and a
    // further whole one leaves -150 %.
    const float lethal = damage.initialHealth() * static_cast<float>(damage.resistance()) * Time::fixedDeltaTime;
    damage.OnCollisionEnter(Hit(lethal * 1.5f));
    EXPECT_TRUE(driver.destroyed);
    EXPECT_TRUE(drivetrain.destroyed);
    EXPECT_FLOAT_EQ(drivetrain.m_FullTorqueOverAllWheels, 0.f);
    EXPECT_FLOAT_EQ(drivetrain.m_CurrentTorque, 0.f);
    EXPECT_EQ(drivetrain.health, -50);
    EXPECT_EQ(log.Count("Play"), 1);
    EXPECT_TRUE(damage.explosionParticle->isPlaying());
    world.Step();
    EXPECT_EQ(drivetrain.GetComponent<ImpactProbe>(), nullptr);  // the tracker is gone

    // Later collisions, even with no force, repeat the destruction safely.
    damage.explosionSource->Stop();
    // Both effects are stopped by hand so that the next checks can tell a new start from one still
    // running: the smoke must come back, the explosion sound must not.
    damage.smokeParticle->Stop();
    damage.OnCollisionEnter(Hit(0.f));
    EXPECT_TRUE(damage.smokeParticle->isPlaying());  // smoke restarts every time
    damage.OnCollisionEnter(Hit(lethal));
    EXPECT_EQ(drivetrain.health, -150);
    EXPECT_EQ(log.Count("Play"), 1);
    EXPECT_FALSE(damage.explosionSource->isPlaying());
    EXPECT_TRUE(drivetrain.destroyed);
    EXPECT_TRUE(driver.destroyed);
}

TEST_F(OpponentDamage, HealthRowsWeakenTheDrivetrain)
{
    struct Case {
        int from, to;
        const char* log;
        float steer, torque, downforce, topspeed, brake;  // factors of the undamaged values
    };
    // Only the lowest threshold crossed counts, so 100 to 5 ends like 20 to 5 and logs a single
    // line. The factors apply to the undamaged values and don't pile up: after 40 to 20 the
    // steering is at 0.5, not at 0.8 times 0.5.
    const Case cases[] = {
        {100, 40, "<50", 1 / 1.25f, 1 / 1.25f, 1 / 1.25f, 1 / 1.25f, 1 / 1.25f},
        {40, 20, "<25", 0.5f, 0.5f, 0.25f, 1 / 1.5f, 1 / 1.5f},
        {20, 5, "<10", 0.25f, 0.25f, 1 / 6.f, 0.5f, 0.5f},
        {100, 5, "<10", 0.25f, 0.25f, 1 / 6.f, 0.5f, 0.5f},
    };
    CarController& c = drivetrain;
    for (const Case& k : cases) {
        LogCapture log;
        // Written straight to the field, so that the starting health itself triggers no row.
        c.health = k.from;
        c.ChangeHealth(k.to);
        EXPECT_EQ(log.lines(), std::vector<std::string>{k.log});
        EXPECT_FLOAT_EQ(c.m_MaximumSteerAngle, c.initialMaximumSteerAngle() * k.steer) << k.from << " -> " << k.to;
        EXPECT_FLOAT_EQ(c.m_FullTorqueOverAllWheels, c.initialFullTorqueOverAllWheels() * k.torque);
        EXPECT_FLOAT_EQ(c.m_Downforce, c.initialDownforce() * k.downforce);
        EXPECT_FLOAT_EQ(c.m_Topspeed, c.initialTopspeed() * k.topspeed);
        EXPECT_FLOAT_EQ(c.m_BrakeTorque, c.initialBrakeTorque() * k.brake);
        EXPECT_EQ(c.health, k.to);
    }
}

TEST_F(OpponentDamage, AWallCrashCostsTheOpponentHealth)
{
    world.Box("Wall", Vec3(0.f, 2.f, 20.f), Vec3(30.f, 4.f, 1.f));
    world.StepSeconds(0.5);
    drivetrain.GetComponent<RigidBody>()->SetVelocity(Vec3(0.f, 0.f, 20.f));
    world.StepSeconds(2.0);
    EXPECT_LT(damage.health, damage.initialHealth());
    EXPECT_LT(drivetrain.health, 100);
}

}  // namespace
}  // namespace wl
