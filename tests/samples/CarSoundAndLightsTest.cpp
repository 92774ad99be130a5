// Engine sound and brake lights on the shipped cars, driven in a real physics world.
#include "vehicles/CarWorld.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/BuiltinSounds.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "flags/StaticVars.h"
#include "samples/BrakeLight.h"
#include "samples/CarAudio.h"
#include "vehicles/CarAIControl.h"
#include "vehicles/CarController.h"
#include "vehicles/WheelVehicle.h"
#include "vehicles/btnControl.h"

#include <gtest/gtest.h>

namespace wl {
namespace {

using test::CarWorld;

// Gives the drivetrain one command every physics step, in place of its driver.
struct Commander : Component {
    CarController* drivetrain = nullptr;
    float accel = 0.f, footbrake = 0.f;
    void FixedUpdate() override { drivetrain->Move(0.f, accel, footbrake, 0.f); }
};

// An opponent car with its engine sound and brake lights, commanded by the test.
struct OpponentCar : ::testing::Test {
    CarWorld world;
    CarController& car = world.OpponentCar(CarWorld::ShippedCar(0));
    CarAudio& audio = car.gameObject().AddComponent<CarAudio>();
    BrakeLight& light = BrakeLight::Attach(car.gameObject(), CarWorld::ShippedCar(0).body.shape);
    Commander& command = car.gameObject().AddComponent<Commander>();

    OpponentCar()
    {
        command.drivetrain = &car;
        car.GetComponent<CarAIControl>()->SetEnabled(false);
        world.StepSeconds(1.0);
    }
    Vec4 Emission() const { return light.material->GetColor("_EmissionColor"); }
};

// The layers play the engine's firing frequency at its revs: the low layer leads at
// idle, the high one at the top, and the roar rises with the accelerator.
TEST_F(OpponentCar, EngineLayersFollowRevsAndTheAcceleratorLoadsIt)
{
    for (AudioSource* layer : {audio.low, audio.high, audio.load}) {
        ASSERT_NE(layer, nullptr);
        ASSERT_NE(layer->clip, nullptr);
        EXPECT_TRUE(layer->loop);
        EXPECT_TRUE(layer->isPlaying());
        EXPECT_EQ(layer->group, AudioGroup::Engine);
        EXPECT_EQ(layer->spatialBlend, 1.f);
    }
    const EngineVoice& v = audio.voice();
    EXPECT_GT(audio.low->volume, 2.f * audio.high->volume) << "idle is the low layer's";
    const float idleHz = audio.firingHz(), idleLoad = audio.load->volume;
    EXPECT_NEAR(audio.low->pitch * v.lowBaseHz, idleHz, 0.01f * idleHz);

    command.accel = 1.f;
    world.StepSeconds(3.0);
    ASSERT_GT(car.Revs, 0.5f);
    EXPECT_NEAR(audio.revs(), car.Revs, 0.05f);
    EXPECT_GT(audio.firingHz(), 1.5f * idleHz);
    EXPECT_NEAR(audio.high->pitch * v.highBaseHz, audio.firingHz(), 0.01f * audio.firingHz());
    EXPECT_NEAR(audio.low->pitch * v.lowBaseHz, audio.firingHz(), 0.01f * audio.firingHz());
    EXPECT_GT(audio.load->volume, idleLoad + 0.1f);

    // The global pause holds the sound without stopping it.
    AudioListener::pause = true;
    world.Step(5);
    EXPECT_TRUE(audio.low->isPlaying());
    AudioListener::pause = false;
}

TEST(EngineKinds, MassPicksTheEngineAndTheLayersCrossfade)
{
    EXPECT_EQ(CarAudio::KindOfMass(1000.f), CarAudio::EngineKind::Light);
    EXPECT_EQ(CarAudio::KindOfMass(1500.f), CarAudio::EngineKind::Muscle);
    EXPECT_EQ(CarAudio::KindOfMass(1800.f), CarAudio::EngineKind::Heavy);
    EXPECT_GT(LightEngine().topHz, MuscleEngine().topHz);
    EXPECT_GT(MuscleEngine().topHz, HeavyEngine().topHz);
    EXPECT_FLOAT_EQ(CarAudio::HighShare(0.f), 0.f);
    EXPECT_FLOAT_EQ(CarAudio::HighShare(1.f), 1.f);
    EXPECT_FLOAT_EQ(CarAudio::HighShare(0.5f), 0.5f);
    for (const EngineVoice* v : {&LightEngine(), &MuscleEngine(), &HeavyEngine()}) {
        // Each layer is pitched at most about an octave and a half from where it was made.
        EXPECT_LT(v->lowBaseHz / v->idleHz, 2.5f);
        EXPECT_LT(v->topHz / v->highBaseHz, 2.5f);
        EXPECT_NE(AudioClips::Get(std::string(v->name) + "_low"), nullptr);
        EXPECT_NE(AudioClips::Get(std::string(v->name) + "_high"), nullptr);
    }
}

TEST_F(OpponentCar, BrakeLightsOnlyWhileTheFootbrakeIsApplied)
{
    const Vec4 dark = Emission();
    EXPECT_FALSE(light.lit());

    command.accel = 1.f;
    world.StepSeconds(1.5);
    EXPECT_FALSE(light.lit());

    command.accel = 0.f;
    command.footbrake = -1.f;
    world.Step(2);
    EXPECT_TRUE(light.lit());
    EXPECT_GT(Emission().r, dark.r * 4.f);
    EXPECT_GT(light.material->color.r, light.offColor.r);

    command.footbrake = 0.f;
    world.Step(2);
    EXPECT_FALSE(light.lit());
    EXPECT_EQ(Emission(), dark);
}

TEST(BrakeLightMaterial, EachCarLightsAlone)
{
    CarWorld world;
    const CarDefinition& def = CarWorld::ShippedCar(0);
    CarController& a = world.OpponentCar(def, Vec3(-5.f, 0.f, 0.f));
    CarController& b = world.OpponentCar(def, Vec3(5.f, 0.f, 0.f));
    BrakeLight& la = BrakeLight::Attach(a.gameObject(), def.body.shape);
    BrakeLight& lb = BrakeLight::Attach(b.gameObject(), def.body.shape);
    ASSERT_NE(la.material, lb.material);
    for (CarController* c : {&a, &b}) c->GetComponent<CarAIControl>()->SetEnabled(false);
    world.StepSeconds(0.5);
    a.BrakeInput = 1.f;  // as a footbrake command leaves it
    world.Step();
    EXPECT_TRUE(la.lit());
    EXPECT_FALSE(lb.lit());
    EXPECT_NE(la.material->GetColor("_EmissionColor"), lb.material->GetColor("_EmissionColor"));
}

TEST(GearboxRevs, RiseThroughEachGearAndDropAtAChange)
{
    EXPECT_FLOAT_EQ(CarAudio::GearboxRevs(0.f), 0.f);
    EXPECT_FLOAT_EQ(CarAudio::GearboxRevs(1.f), 1.f);
    EXPECT_FLOAT_EQ(CarAudio::GearboxRevs(-0.5f), 0.f);
    EXPECT_FLOAT_EQ(CarAudio::GearboxRevs(3.f), 1.f);
    const float band = 1.f / CarAudio::kGears;
    for (int gear = 0; gear + 1 < CarAudio::kGears; ++gear) {
        const float start = band * static_cast<float>(gear);
        EXPECT_LT(CarAudio::GearboxRevs(start + 0.1f * band), CarAudio::GearboxRevs(start + 0.9f * band)) << gear;
        // Just past a change the revs are lower than just before it, higher than the last gear began.
        const float next = start + band;
        EXPECT_LT(CarAudio::GearboxRevs(next + 0.01f), CarAudio::GearboxRevs(next - 0.01f)) << gear;
        EXPECT_GT(CarAudio::GearboxRevs(next + 0.01f), CarAudio::GearboxRevs(start + 0.01f)) << gear;
    }
}

// The player's car on flat ground with the driving buttons, engine and lights on.
struct PlayerCar : ::testing::Test {
    CarWorld world;
    CarWorld::Buttons buttons = world.AllButtons();
    WheelVehicle& car = world.PlayerCar(CarWorld::ShippedCar(0));
    CarAudio& audio = car.gameObject().AddComponent<CarAudio>();
    BrakeLight& light = BrakeLight::Attach(car.gameObject(), CarWorld::ShippedCar(0).body.shape);

    PlayerCar()
    {
        world.StepSeconds(1.0);
        StaticVars::start = true;
    }
};

TEST_F(PlayerCar, EngineRisesWithSpeedAndBrakeLightsWhileBrakingForward)
{
    EXPECT_FALSE(light.lit());
    const float idleHz = audio.firingHz(), idleLoad = audio.load->volume;

    buttons.throttle->pressDown();
    for (int i = 0; i < 1000 && car.speed < 30.f; ++i) world.Step();
    ASSERT_GE(car.speed, 30.f);
    EXPECT_GT(audio.firingHz(), idleHz * 1.3f);
    EXPECT_GT(audio.load->volume, idleLoad);
    EXPECT_FALSE(light.lit());
    buttons.throttle->pressUp();

    // The brake button slows the car with the lights on...
    buttons.brake->pressDown();
    world.Step(2);
    EXPECT_TRUE(light.lit());
    // ...and once it has stopped and backs away, it is reversing, not braking.
    for (int i = 0; i < 1000 && car.speed > -3.f; ++i) world.Step();
    ASSERT_LE(car.speed, -3.f);
    EXPECT_FALSE(light.lit());
    buttons.brake->pressUp();
    world.Step();
    EXPECT_FALSE(light.lit());

    // The handbrake lights them whatever the car does.
    buttons.handbrake->pressDown();
    world.Step(2);
    EXPECT_TRUE(light.lit());
}

}  // namespace
}  // namespace wl
