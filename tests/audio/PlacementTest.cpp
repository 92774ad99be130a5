// Sources placed in the world: side, distance attenuation, Doppler shift and the
// voice cap, as the silent output is told them.
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace wl;

namespace {

// Puts a listener at the origin, facing +Z, before any source exists. Tests add looping sources
// around it with Placed, step frames so that placements are worked out, then compare each source's
// placement with the voice parameters the silent output received.
class Placement : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto silent = std::make_unique<SilentAudioBackend>();
        output = silent.get();
        AudioBackend::Install(std::move(silent));
        run.Build([&](Scene& s) { s.CreateGameObject("Ears").AddComponent<AudioListener>(); });
    }
    void TearDown() override { AudioBackend::Install(nullptr); }

    // Builds a car at a world position and starts its engine sound. It loops, so it can't run out
    // during a test, and a spatialBlend of 1 makes it fully positional. A lower priority number is
    // more important: the voice cap test passes 0 to outrank the default 128. The scene owns the
    // returned source.
    AudioSource& Placed(Vec3 at, int priority = 128)
    {
        AudioSource* source = nullptr;
        run.Build([&](Scene& s) {
            auto& go = s.CreateGameObject("Car");
            go.transform().SetPosition(at);
            source = &go.AddComponent<AudioSource>();
            source->clip = AudioClips::Get("engine");
            source->loop = true;
            source->spatialBlend = 1.f;
            source->priority = priority;
        });
        source->Play();
        return *source;
    }
    // Counts from the sources' side, so a test can hold the result against the output's own voice
    // count.
    int HeardCount()
    {
        int n = 0;
        for (AudioSource* s : run.scene().FindObjectsOfType<AudioSource>())
            if (s->placement().heard) ++n;
        return n;
    }

    test::SceneRunner run;
    SilentAudioBackend* output = nullptr;
};

}  // namespace

TEST_F(Placement, SideAndDistanceReachTheVoice)
{
    AudioSource& left = Placed({-20.f, 0.f, 0.f});
    AudioSource& ahead = Placed({0.f, 0.f, 2.f});
    AudioSource& far = Placed({0.f, 0.f, 400.f});
    run.Step(2);
    EXPECT_NEAR(left.placement().angle, 270.f, 0.5f);
    // Full gain reaches out to 5 m and falls off as 5 / distance beyond: 0.25 at 20 m, and 1 for
    // the source at 2 m.
    EXPECT_NEAR(left.placement().gain, 5.f / 20.f, 1e-4f);
    EXPECT_FLOAT_EQ(ahead.placement().gain, 1.f);
    EXPECT_FALSE(far.placement().heard) << "past maxDistance it takes no voice";
    // Voice 1 belongs to left, the first source placed.
    const SilentAudioBackend::Voice* v = output->voice(1);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->params.placed);
    EXPECT_NEAR(v->params.angle, 270.f, 0.5f);
    EXPECT_NEAR(v->params.volume, 0.25f, 1e-4f);

    // Turning the listener to face the source brings it ahead.
    run.scene().FindObjectOfType<AudioListener>()->transform().SetEulerAngles({0.f, -90.f, 0.f});
    run.Step();
    const float angle = left.placement().angle;
    // Angles wrap at 360, so straight ahead may come out just above 0 or just below 360.
    EXPECT_TRUE(angle < 1.f || angle > 359.f) << angle;
}

TEST_F(Placement, ApproachingSoundsHigherAndLeavingLower)
{
    AudioSource& car = Placed({0.f, 0.f, 100.f});
    run.Step();
    for (int i = 0; i < 30; ++i) {  // 40 m/s towards the listener
        // 0.8 m in a 0.02 s frame is 40 m/s; 30 frames bring the car from 100 m to 76 m, so it
        // never passes the listener.
        car.transform().Translate({0.f, 0.f, -0.8f});
        run.Step();
    }
    EXPECT_NEAR(car.placement().doppler, AudioSystem::DopplerFactor(40.f, 1.f), 0.02f);
    EXPECT_GT(car.placement().doppler, 1.1f);
    EXPECT_NEAR(output->voice(1)->params.pitch, car.placement().doppler, 1e-5f);
    car.transform().SetPosition({0.f, 0.f, -10.f});  // a jump is not motion
    run.Step();
    for (int i = 0; i < 30; ++i) {
        // The same movement now leads away from the listener, from z = -10 to -34, so the factor
        // has to drop below 1.
        car.transform().Translate({0.f, 0.f, -0.8f});
        run.Step();
    }
    EXPECT_LT(car.placement().doppler, 0.92f);
    // Extreme speeds are capped at MaxDopplerShift, and a Doppler level of 0 turns the shift off,
    // giving a factor of 1.
    EXPECT_FLOAT_EQ(AudioSystem::DopplerFactor(1000.f, 1.f), AudioSystem::MaxDopplerShift);
    EXPECT_FLOAT_EQ(AudioSystem::DopplerFactor(40.f, 0.f), 1.f);
}

// More sources than voices: the most important first, then the nearest (loudest);
// the ones held back take their voice again when others stop.
TEST_F(Placement, TheVoiceCapKeepsImportantAndNearSounds)
{
    std::vector<AudioSource*> cars;
    // The cars stand at 10, 15, 20 m and so on. With the countdown there are MaxVoices + 7
    // sources, so seven are held back. The last car must stay within maxDistance or the final
    // check can't hold, which matters if MaxVoices is raised.
    for (int i = 0; i < AudioSystem::MaxVoices + 6; ++i) cars.push_back(&Placed({0.f, 0.f, 10.f + 5.f * i}));
    AudioSource& countdown = Placed({0.f, 0.f, 200.f}, 0);
    run.Step();
    EXPECT_EQ(HeardCount(), AudioSystem::MaxVoices);
    EXPECT_EQ(output->voiceCount(), AudioSystem::MaxVoices);
    EXPECT_TRUE(countdown.placement().heard);
    EXPECT_TRUE(cars.front()->placement().heard);
    EXPECT_FALSE(cars.back()->placement().heard);
    EXPECT_TRUE(cars.back()->isPlaying()) << "held back, it still plays on";
    // Stopping the eight nearest leaves MaxVoices - 1 sources, so even the furthest car gets a
    // voice.
    for (int i = 0; i < 8; ++i) cars[static_cast<size_t>(i)]->Stop();
    run.Step();
    EXPECT_TRUE(cars.back()->placement().heard);
}

TEST(DistanceGain, FullNearInverseFurtherSilentAtTheEnd)
{
    EXPECT_FLOAT_EQ(AudioSystem::DistanceGain(3.f, 5.f, 100.f), 1.f);
    EXPECT_FLOAT_EQ(AudioSystem::DistanceGain(10.f, 5.f, 100.f), 0.5f);
    // Besides 5 / 87.5 there is a factor of 0.5 here: the gain is faded out towards the maximum
    // distance, where 5 / 100 alone would still leave 0.05.
    EXPECT_FLOAT_EQ(AudioSystem::DistanceGain(87.5f, 5.f, 100.f), 5.f / 87.5f * 0.5f);
    EXPECT_FLOAT_EQ(AudioSystem::DistanceGain(100.f, 5.f, 100.f), 0.f);
}

TEST(UnheardOutput, SoundsNobodyHearsKeepTheirTimeButAreNotPlaced)
{
    // Passing false makes an output that counts as unheard, which is why this test installs its
    // own instead of using the fixture.
    AudioBackend::Install(std::make_unique<SilentAudioBackend>(false));
    test::SceneRunner run;
    AudioSource* near = nullptr;
    AudioSource* beep = nullptr;
    run.Build([&](Scene& s) {
        s.CreateGameObject("Ears").AddComponent<AudioListener>();
        auto& go = s.CreateGameObject("Car");
        go.transform().SetPosition({-20.f, 0.f, 0.f});
        near = &go.AddComponent<AudioSource>();
        near->clip = AudioClips::Get("engine");
        near->loop = true;
        near->spatialBlend = 1.f;
        beep = &s.CreateGameObject("Beep").AddComponent<AudioSource>();
        beep->clip = AudioClips::Get("beep");
    });
    near->Play();
    beep->Play();
    run.Step(2);
    // The car stands to the left, where a heard output gives 270 degrees; the angle stays at 0
    // because placement is skipped.
    EXPECT_FLOAT_EQ(near->placement().angle, 0.f) << "no direction worked out";
    EXPECT_TRUE(near->isPlaying());
    EXPECT_TRUE(beep->isPlaying());
    // 0.15 / 0.02 is cut to 7, plus 2 makes 9 frames; with the two already stepped that is 0.22 s,
    // well past the beep's end.
    const int frames = static_cast<int>(beep->clip->length() / 0.02f) + 2;
    run.Step(frames);
    EXPECT_FALSE(beep->isPlaying()) << "a one-shot still ends with its clip";
    EXPECT_TRUE(near->isPlaying()) << "a loop goes on";
    // No TearDown does this here, and the unheard output would otherwise stay installed for later
    // tests.
    AudioBackend::Install(nullptr);
}
