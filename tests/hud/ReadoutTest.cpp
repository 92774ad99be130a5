/*
 * Checks what the vehicle rig and the three chase cameras write into their texts and sliders. Most
 * tests step once to get a car, force its state with Hold, step again and compare the widgets.
 * Others let real physics run, pause time, or leave the rig without a spawner. The race HUD is
 * left out where a test wires up its own cameras and widgets, so that nothing but those is being
 * read.
 */
#include "HudWorld.h"

#include "hud/CameraFallow2.h"
#include "hud/CameraFollow.h"
#include "hud/CameraFollowLerp.h"
#include "hud/VehicleCameraController.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "flags/StaticVars.h"
#include "vehicles/WheelVehicle.h"

#include <gtest/gtest.h>

using namespace wl;
using test::HudWorld;

namespace {

struct CarState {
    float speed;     // km/h
    int health;      // %
    float boost;     // s
    float maxBoost;  // s
};

// Puts the car's controller in a given state and keeps it there: with the
// controller switched off its physics step no longer rewrites the speed.
void Hold(WheelVehicle& car, const CarState& s)
{
    car.SetEnabled(false);
    car.speed = s.speed;
    car.health = s.health;
    car.SetMaxBoost(s.maxBoost);
    car.boost = s.boost;
}

}  // namespace

TEST(RigReadout, LabelsAndGaugesFollowTheCarEveryPhysicsStep)
{
    HudWorld world;
    world.Step();
    const RaceHud& hud = world.hud();
    // The rig finds the vehicle by itself during the first step; the cases below depend on that
    // link.
    ASSERT_EQ(hud.rig->vehicle, &world.car());

    struct Case {
        CarState car;
        const char* speedText;
        const char* healthText;
        float healthGauge;
        float boostGauge;
    };
    // Speeds lose their fraction towards zero, so 87.9 shows 87, -12.7 shows -12, and -0.99 shows
    // a plain 0 without a sign. The boost gauge is a percentage of the tank: 2.5 of 5 s gives 50.
    const Case cases[] = {
        {{87.9f, 80, 5.f, 10.f}, "87 km/h", "80%", 80.f, 50.f},
        {{-12.7f, -12, 0.f, 10.f}, "-12 km/h", "0%", 0.f, 0.f},  // the 0..100 gauge shows empty
        {{0.99f, 100, 10.f, 10.f}, "0 km/h", "100%", 100.f, 100.f},
        {{-0.99f, 0, 2.5f, 5.f}, "0 km/h", "0%", 0.f, 50.f},
        {{200.f, 37, 3.f, 0.f}, "200 km/h", "37%", 37.f, 0.f},  // no tank: empty, not a division by zero
    };
    for (const Case& c : cases) {
        Hold(world.car(), c.car);
        world.Step();
        EXPECT_EQ(hud.speedometer->text, c.speedText) << c.car.speed;
        EXPECT_EQ(hud.healthState->text, c.healthText) << c.car.health;
        EXPECT_FLOAT_EQ(hud.healthQuantity->value(), c.healthGauge) << c.car.health;
        EXPECT_FLOAT_EQ(hud.boostQuantity->value(), c.boostGauge) << c.car.boost << "/" << c.car.maxBoost;
    }
}

TEST(RigReadout, ReversingOnRealPhysicsShowsANegativeSpeed)
{
    HudWorld world;
    world.Step(25);  // settle on the wheels
    RigidBody& body = *world.carObject().GetComponent<RigidBody>();
    body.SetVelocity(-world.carObject().transform().forward() * 5.f);  // 18 km/h backwards
    world.Step(2);
    const std::string& text = world.hud().speedometer->text;
    // Stops the test here if nothing was written, since front() needs a non-empty string and stof
    // throws without a number.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.front(), '-') << text;
    // stof reads the leading number and ignores the unit. Dropping the fraction can already put
    // the text nearly 1 km/h off the speed, hence a tolerance above 1.
    EXPECT_NEAR(std::stof(text), world.car().speed, 1.5f) << text;
}

TEST(RigReadout, WithoutACarTheLabelsAreEmptiedAndTheGaugesLeftAlone)
{
    HudWorld world({.raceHud = false});
    auto& label = world.scene().CreateGameObject("Labels");
    Text& speed = label.AddComponent<Text>();
    Text& health = label.AddComponent<Text>();
    Slider& gauge = label.AddComponent<Slider>();
    gauge.maxValue = 100.f;
    // A value no readout would produce by chance: if either gauge were written, as an empty or a
    // full one, 42 would be gone. One slider serves as both gauges for that reason.
    gauge.SetValue(42.f);
    speed.text = "stale";
    health.text = "stale";
    auto& rig = world.scene().CreateGameObject("Rig").AddComponent<VehicleCameraController>();
    rig.speedometer = &speed;
    rig.healthState = &health;
    rig.healthQuantity = &gauge;
    rig.boostQuantity = &gauge;  // no spawner set: no car, no vehicle
    const Vec3 before = rig.transform().position();
    world.Step(3);
    EXPECT_EQ(speed.text, "");
    EXPECT_EQ(health.text, "");
    EXPECT_FLOAT_EQ(gauge.value(), 42.f);
    EXPECT_EQ(rig.transform().position(), before);  // no target: no mode moves the camera
}

TEST(RigReadout, FrozenWhilePausedWhileTheCameraKeepsFollowing)
{
    HudWorld world;
    StaticVars::start = true;
    world.Step(25);
    const RaceHud& hud = world.hud();
    ASSERT_EQ(hud.healthState->text, "100%");

    // With the time scale at 0 frames still run but no physics step does. The readout is tied to
    // physics steps, so the health and boost changed below must not reach the widgets yet.
    Time::SetTimeScale(0.f);
    world.car().ChangeHealth(40);
    world.car().boost = 1.f;
    // Read after the boost was changed but before any frame, so this is still the old gauge value.
    const float boostShown = hud.boostQuantity->value();
    // The car is put somewhere else while nothing simulates: the camera goes after it.
    Transform& car = world.carObject().transform();
    car.SetPosition(car.position() + Vec3(30.f, 0.f, 0.f));
    const Vec3 rigBefore = hud.rig->transform().position();
    world.Step(50);
    EXPECT_EQ(hud.healthState->text, "100%");
    EXPECT_FLOAT_EQ(hud.healthQuantity->value(), 100.f);
    EXPECT_FLOAT_EQ(hud.boostQuantity->value(), boostShown);
    const Vec3 rigAfter = hud.rig->transform().position();
    // The car jumped 30 m along x. Asking for more than 20 proves the camera went after it without
    // requiring it to have caught up completely.
    EXPECT_GT(rigAfter.x - rigBefore.x, 20.f) << "the camera stood still while paused";

    // One step at normal speed is enough for the held-back health to appear.
    Time::SetTimeScale(1.f);
    world.Step();
    EXPECT_EQ(hud.healthState->text, "40%");
    EXPECT_FLOAT_EQ(hud.healthQuantity->value(), 40.f);
}

TEST(ChaseReadout, EachChaseCameraWritesItsOwnTexts)
{
    HudWorld world({.raceHud = false});
    Scene& s = world.scene();
    auto& widgets = s.CreateGameObject("Widgets");
    // Every call makes a fresh widget, so a text written by the wrong camera shows up as a
    // mismatch.
    auto label = [&] {
        Text& t = widgets.AddComponent<Text>();
        t.text = "untouched";
        return &t;
    };
    auto bar = [&] {
        Slider& b = widgets.AddComponent<Slider>();
        b.minValue = -100.f;  // wide enough to show what the bar is given
        b.maxValue = 100.f;
        return &b;
    };

    auto& fallow2 = s.CreateGameObject("Fallow2").AddComponent<CameraFallow2>();
    auto& follow = s.CreateGameObject("Follow").AddComponent<CameraFollow>();
    auto& lerp = s.CreateGameObject("Lerp").AddComponent<CameraFollowLerp>();
    // The casts give both list entries the same pointer type, which a braced list in a range-for
    // needs.
    for (SmoothChaseCamera* cam : {static_cast<SmoothChaseCamera*>(&fallow2), static_cast<SmoothChaseCamera*>(&follow)}) {
        cam->carSpawnGO = &world.spawnPoint();
        cam->speedometer = label();
        cam->healthState = label();
    }
    follow.healthQuantity = bar();
    follow.boostQuantity = bar();
    lerp.carSpawnGO = &world.spawnPoint();
    lerp.speedometer = label();
    lerp.follow = true;
    // The car has to exist before Hold can take hold of it.
    world.Step();

    Hold(world.car(), {57.9f, 80, 2.5f, 10.f});
    world.Step();
    EXPECT_EQ(fallow2.speedometer->text, "Speed:57 km/h");
    EXPECT_EQ(fallow2.healthState->text, "Health:80%");
    EXPECT_EQ(follow.speedometer->text, "Speed:57 km/h");
    EXPECT_EQ(follow.healthState->text, "80%");
    EXPECT_FLOAT_EQ(follow.healthQuantity->value(), 80.f);
    // 2.5 of 10 s is a quarter of the tank.
    EXPECT_FLOAT_EQ(follow.boostQuantity->value(), 25.f);
    EXPECT_EQ(lerp.speedometer->text, "Speed:57 km/h");

    // A wrecked car reversing: texts clamp the health at 0, the bar gets it unchanged.
    Hold(world.car(), {-12.7f, -30, 0.f, 10.f});
    world.Step();
    EXPECT_EQ(fallow2.speedometer->text, "Speed:-12 km/h");
    EXPECT_EQ(fallow2.healthState->text, "Health:0%");
    EXPECT_EQ(follow.healthState->text, "0%");
    EXPECT_FLOAT_EQ(follow.healthQuantity->value(), -30.f);
    EXPECT_EQ(lerp.speedometer->text, "Speed:-12 km/h");

    // The lerp camera only writes its readout while it follows.
    lerp.follow = false;
    Hold(world.car(), {33.3f, 80, 2.5f, 10.f});
    world.Step();
    // Still the text from the previous state, while the other camera below has moved on to 33, so
    // the new speed did reach the readouts.
    EXPECT_EQ(lerp.speedometer->text, "Speed:-12 km/h");
    EXPECT_EQ(fallow2.speedometer->text, "Speed:33 km/h");
}
