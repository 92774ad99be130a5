#include "CarWorld.h"

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"
#include "vehicles/DamageSound.h"
#include "vehicles/WheelVehicle.h"

#include <gtest/gtest.h>

namespace wl {
namespace {

using test::CarWorld;

int CountNamed(Scene& scene, const std::string& name)
{
    int n = 0;
    for (GameObject* o : scene.rootObjects()) n += o->name == name ? 1 : 0;
    return n;
}

// A contact of the given relative speed along x, with contact points 1 m apart.
Collision Contact(float relativeSpeed, int points = 1)
{
    Collision c;
    c.relativeVelocity = Vec3(relativeSpeed, 0.f, 0.f);
    for (int i = 0; i < points; ++i) {
        ContactPoint p;
        p.point = Vec3(static_cast<float>(i), 0.5f, 2.f);
        p.normal = Vec3(0.f, 0.f, -1.f);
        c.contacts.push_back(p);
    }
    return c;
}

// The player's car with its contact feedback, started.
struct ContactFeedback : ::testing::Test {
    CarWorld world;
    WheelVehicle& car = world.PlayerCar(CarWorld::ShippedCar(0));
    DamageSound& sound = *car.GetComponent<DamageSound>();

    ContactFeedback() { world.Step(); }
};

TEST_F(ContactFeedback, ImpactsNeedMoreThanOneMetrePerSecond)
{
    ASSERT_EQ(sound.rigid, car.GetComponent<RigidBody>());
    sound.OnCollisionEnter(Contact(1.f));
    EXPECT_FALSE(sound.source->isPlaying());
    EXPECT_EQ(CountNamed(world.scene(), "SmokePuff"), 0);

    sound.OnCollisionEnter(Contact(1.01f));
    EXPECT_TRUE(sound.source->isPlaying());
    EXPECT_NE(std::find(sound.clips.begin(), sound.clips.end(), sound.source->clip), sound.clips.end());
    EXPECT_EQ(CountNamed(world.scene(), "SmokePuff"), 1);
}

// A hard hit is louder (and a little deeper) than a light one; so is a fast scrape.
TEST_F(ContactFeedback, HarderContactsSoundLouder)
{
    sound.OnCollisionEnter(Contact(2.f));
    const float light = sound.source->volume, lightPitch = sound.source->pitch;
    sound.OnCollisionEnter(Contact(30.f));
    EXPECT_FLOAT_EQ(sound.source->volume, 1.f);
    EXPECT_GT(sound.source->volume, light * 3.f);
    EXPECT_LT(sound.source->pitch, lightPitch);
    sound.OnCollisionStay(Contact(2.f));
    const float slowScrape = sound.ScrapeSource->volume;
    sound.OnCollisionStay(Contact(10.f));
    EXPECT_GT(sound.ScrapeSource->volume, slowScrape * 2.f);
}

TEST_F(ContactFeedback, NoClipsNoSoundAndNoParticlesStillSounds)
{
    sound.clips.clear();
    sound.OnCollisionEnter(Contact(5.f));
    EXPECT_FALSE(sound.source->isPlaying());

    sound.clips = {AudioClips::Get("impact1")};
    sound.UseParticles = false;
    sound.OnCollisionEnter(Contact(5.f));
    sound.OnCollisionStay(Contact(5.f));
    EXPECT_TRUE(sound.source->isPlaying());
    EXPECT_FALSE(sound.ScrapeSource->isPlaying());
    EXPECT_EQ(CountNamed(world.scene(), "SmokePuff"), 1);  // only the first impact's
    EXPECT_EQ(CountNamed(world.scene(), "Sparks"), 0);
}

TEST_F(ContactFeedback, ScrapingSparksAtContactPointsAndStopsAtExit)
{
    car.GetComponent<RigidBody>()->SetVelocity(Vec3(0.f, 0.f, 10.f));
    sound.OnCollisionStay(Contact(3.f, 3));
    EXPECT_TRUE(sound.ScrapeSource->isPlaying());
    EXPECT_FALSE(sound.ScrapeSource->loop);
    EXPECT_EQ(CountNamed(world.scene(), "Sparks"), 3);
    // Sparks fly back from the car's motion: their -Z along the velocity.
    for (GameObject* o : world.scene().rootObjects()) {
        if (o->name == "Sparks") {
            EXPECT_NEAR(glm::dot(-o->transform().forward(), Vec3(0.f, 0.f, 1.f)), 1.f, 1e-4f);
        }
    }

    sound.UseExpensiveEffect = false;
    sound.OnCollisionStay(Contact(3.f, 3));
    EXPECT_EQ(CountNamed(world.scene(), "Sparks"), 4);

    sound.OnCollisionExit(Collision{});
    EXPECT_FALSE(sound.ScrapeSource->isPlaying());

    // The spawned effects remove themselves once their particles are gone.
    world.StepSeconds(3.0);
    EXPECT_EQ(CountNamed(world.scene(), "Sparks"), 0);
}

TEST(DamageSound, ScrapingAlongAWallOnARealWorld)
{
    CarWorld world;
    WheelVehicle& car = world.PlayerCar(CarWorld::ShippedCar(0), Vec3(0.f), 0.f);
    world.Box("Wall", Vec3(1.2f, 1.f, 0.f), Vec3(0.4f, 2.f, 200.f));  // just right of the car, along it
    auto& body = *car.GetComponent<RigidBody>();
    auto& sound = *car.GetComponent<DamageSound>();
    world.StepSeconds(0.5);

    body.SetVelocity(Vec3(2.f, 0.f, 15.f));  // into the wall while rolling along it
    bool scraped = false;
    for (int i = 0; i < 50 && !scraped; ++i) {
        world.Step();
        scraped = sound.ScrapeSource->isPlaying();
    }
    EXPECT_TRUE(scraped);
    EXPECT_TRUE(sound.source->isPlaying());  // the first touch was an impact

    body.SetVelocity(Vec3(-4.f, 0.f, 0.f));  // away from the wall
    world.StepSeconds(0.5);
    EXPECT_FALSE(sound.ScrapeSource->isPlaying());
}

}  // namespace
}  // namespace wl
