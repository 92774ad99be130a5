/*
 * Steps a scene in 0.02 s frames and checks an AudioSource against what a silent output was told.
 * The fixture installs a fresh output and builds a scene with one quarter-second source; a test
 * then changes the source, the listener or the mix, steps, and reads back play state, time and
 * voices. Voice ids are written as literals, 1 for the first sound a test starts, so the order of
 * Play calls matters. The clip library test at the end uses neither scene nor output.
 */
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace wl;
using namespace wl::test;

namespace {

// A 0.25 s clip at 0.02 s frames: still playing after 12 frames (0.24 s), over after 13.
AudioClipPtr QuarterSecond(const std::string& name = "quarter")
{
    // Integer division gives 5512 samples, 0.24998 s, so the clip ends a hair before 0.25 s. The
    // samples are all zero because the tests look at timing, not at sound.
    return AudioClip::FromSamples(name, std::vector<float>(22050 / 4, 0.f), 22050);
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The listener's pause and volume are static and outlive a test, so they are put back
        // before the source is built.
        AudioListener::pause = false;
        AudioListener::volume = 1.f;
        auto silent = std::make_unique<SilentAudioBackend>();
        // The raw pointer has to be taken before the move, which leaves silent empty.
        output = silent.get();
        AudioBackend::Install(std::move(silent));
        run.Build([&](Scene& s) {
            source = &s.CreateGameObject("Countdown").AddComponent<AudioSource>();
            source->clip = QuarterSecond();
        });
        run.Step();
    }
    void TearDown() override { AudioBackend::Install(nullptr); }

    SceneRunner run;
    AudioSource* source = nullptr;
    SilentAudioBackend* output = nullptr;
};

}  // namespace

TEST_F(AudioTest, PlayingLastsTheClipLengthScaledByPitch)
{
    struct Case {
        float pitch;
        // The clip lasts 0.25 s divided by the size of the pitch, so -1 takes as long as 1. At
        // pitch 2 that is 0.125 s: 6 frames make 0.12 s, 7 make 0.14 s. At 0.5 the end falls right
        // at frame 25 (0.5 s), so the case checks 24 and 26 and leaves the edge out.
        int stillPlayingAfter, overAfter;  // frames
    } cases[] = {{1.f, 12, 13}, {2.f, 6, 7}, {0.5f, 24, 26}, {-1.f, 12, 13}};
    for (const Case& c : cases) {
        source->pitch = c.pitch;
        source->Play();
        EXPECT_TRUE(source->isPlaying());
        run.Step(c.stillPlayingAfter);
        EXPECT_TRUE(source->isPlaying()) << "pitch " << c.pitch;
        // Steps add up, so only the difference is run: 24 frames, then 2 more to reach 26.
        run.Step(c.overAfter - c.stillPlayingAfter);
        EXPECT_FALSE(source->isPlaying()) << "pitch " << c.pitch;
        EXPECT_EQ(output->voiceCount(), 0) << "the ended voice is stopped";
    }
}

// Sound runs in real time: the time scale (pause or slow motion) does not hold it.
TEST_F(AudioTest, TimeScaleDoesNotStretchSound)
{
    Time::SetTimeScale(0.f);
    source->Play();
    // Thirteen frames end the clip just as they do at normal time scale.
    run.Step(13);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, LoopKeepsPlayingAndWraps)
{
    source->loop = true;
    source->Play();
    run.Step(40);  // 0.8 s, over three lengths
    EXPECT_TRUE(source->isPlaying());
    // Three passes of 5512 samples take 0.74993 s, so the position is about 0.05007 s; the
    // tolerance covers that rounding.
    EXPECT_NEAR(source->time(), 0.8f - 0.75f, 1e-3f);
    EXPECT_EQ(output->voiceCount(), 1);

    source->loop = false;  // ends at the end of the current pass
    // Ten frames add 0.2 s to the 0.05007 s already played, just past the clip's end.
    run.Step(10);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, PauseStopsTheClockAndUnPauseResumes)
{
    source->Play();
    run.Step(5);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isPaused());
    const VoiceId voice = 1;
    ASSERT_NE(output->voice(voice), nullptr);
    EXPECT_TRUE(output->voice(voice)->params.paused);
    run.Step(50);
    // Five frames were played before the pause (0.1 s), and the 50 paused ones add nothing.
    EXPECT_NEAR(source->time(), 0.1f, 1e-4f);

    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    // 5 + 7 = 12 frames played, the last count at which the clip still sounds; the next step is
    // the 13th.
    run.Step(7);
    EXPECT_TRUE(source->isPlaying());
    run.Step(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, GlobalPauseHoldsEverySoundThatStaysPlaying)
{
    AudioSource* menu = nullptr;
    // The fixture's source is used after this second Build, so Build has to add to the scene and
    // leave its earlier objects alive.
    run.Build([&](Scene& s) {
        menu = &s.CreateGameObject("MenuSound").AddComponent<AudioSource>();
        menu->clip = QuarterSecond("menu");
        menu->ignoreListenerPause = true;
    });
    source->Play();
    menu->Play();
    run.Step(2);

    AudioListener::pause = true;
    run.Step(50);
    // Unlike the source's own Pause, the global pause leaves isPlaying true; only the clock and
    // the voice stand still.
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.04f, 1e-4f);
    EXPECT_TRUE(output->voice(1)->params.paused);
    EXPECT_FALSE(menu->isPlaying());  // not held: it ran to its end

    AudioListener::pause = false;
    // 2 + 10 = 12 frames played, with the 50 held ones not counted.
    run.Step(10);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(output->voice(1)->params.paused);
    run.Step(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, OneShotsLayerOverTheClipWithoutReplacingIt)
{
    AudioClipPtr boom = AudioClip::FromSamples("boom", std::vector<float>(22050 / 2, 0.f), 22050);
    source->volume = 0.5f;
    source->PlayOneShot(boom, 0.8f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip->name(), "quarter");
    ASSERT_NE(output->voice(1), nullptr);
    EXPECT_EQ(output->voice(1)->clipName, "boom");
    // Source volume times the one-shot's own scale: 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(output->voice(1)->params.volume, 0.4f);

    // 0.26 s would be past the end of the quarter-second clip, but boom lasts 0.5 s, so it is the
    // one-shot that keeps the source playing. Stop ends it too.
    run.Step(13);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(output->voiceCount(), 0);

    LogCapture log;
    source->PlayOneShot(nullptr);
    EXPECT_TRUE(log.Contains("null audio clip"));
    EXPECT_FALSE(source->isPlaying());
}

// The slow-motion pause turns every source's pitch down and back; mute and the
// global volume reach the output too.
TEST_F(AudioTest, PitchVolumeAndMuteReachTheOutput)
{
    source->Play();
    source->pitch = 0.3f;
    AudioListener::volume = 0.5f;
    // Changes made after Play are expected at the voice once a frame has run.
    run.Step();
    const SilentAudioBackend::Voice* v = output->voice(1);
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v->params.pitch, 0.3f);
    EXPECT_FLOAT_EQ(v->params.volume, 0.5f);
    // Muted, it gives up its output voice but keeps playing; unmuted, it takes one again.
    source->mute = true;
    run.Step();
    EXPECT_EQ(output->voice(1), nullptr);
    EXPECT_TRUE(source->isPlaying());
    source->mute = false;
    run.Step();
    // The voice taken after unmuting is a new one with id 2; id 1 is not used again.
    ASSERT_NE(output->voice(2), nullptr);
    EXPECT_FLOAT_EQ(output->voice(2)->params.volume, 0.5f);
}

// A source's group level and the master level scale what it plays, while it plays.
TEST_F(AudioTest, GroupAndMasterLevelsScaleTheVoice)
{
    source->group = AudioGroup::Engine;
    source->volume = 0.8f;
    source->Play();
    AudioMix::SetLevel(AudioGroup::Engine, 0.5f);
    AudioMix::SetLevel(AudioGroup::Music, 0.f);  // another group's level changes nothing here
    AudioMix::SetMasterLevel(0.5f);
    run.Step();
    const SilentAudioBackend::Voice* v = output->voice(1);
    ASSERT_NE(v, nullptr);
    // 0.8 * 0.5 * 0.5 = 0.2: source, group and master levels multiply.
    EXPECT_FLOAT_EQ(v->params.volume, 0.8f * 0.5f * 0.5f);
    AudioMix::SetLevel(AudioGroup::Engine, 7.f);  // levels are clamped to 0..1
    AudioMix::SetMasterLevel(-1.f);
    EXPECT_FLOAT_EQ(AudioMix::level(AudioGroup::Engine), 1.f);
    EXPECT_FLOAT_EQ(AudioMix::masterLevel(), 0.f);
    // No frame is stepped since the levels changed, so audibility has to follow the master level
    // at once.
    EXPECT_FLOAT_EQ(source->audibility(), 0.f);
}

TEST_F(AudioTest, DisabledSourcesPlayNothingAndPlayOnAwakeStartsOnEnable)
{
    source->Play();
    // Deactivating the object ends the sound and frees its voice, not merely pauses it.
    source->gameObject().SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(output->voiceCount(), 0);

    LogCapture log;
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(log.Contains("is disabled"));

    // Set long after the object first woke, the flag still counts, because it is looked at when
    // the source is enabled again.
    source->playOnAwake = true;
    source->gameObject().SetActive(true);
    EXPECT_TRUE(source->isPlaying());

    source->clip = nullptr;
    source->Stop();
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(log.Contains("has no clip"));
}

TEST(AudioClipsTest, LibraryHasTheBuiltInSoundsAndTakesNewOnes)
{
    const AudioClipPtr beep = AudioClips::Get("beep");
    ASSERT_NE(beep, nullptr);
    EXPECT_NEAR(beep->length(), 0.15f, 1e-3f);
    float peak = 0.f;
    for (float s : beep->samples()) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.5f);
    EXPECT_LE(peak, 1.f);

    LogCapture log;
    EXPECT_EQ(AudioClips::Get("fanfare"), nullptr);
    EXPECT_TRUE(log.Contains("'fanfare' not found"));

    {
        EngineScope other;  // a clip registered in one game stays in that game
        // 441 samples at 44100 Hz last 0.01 s, which tells this beep from the built-in one of 0.15
        // s. Leaving the scope brings the outer library back.
        AudioClips::Register(AudioClip::FromSamples("beep", std::vector<float>(441, 0.f), 44100, 1));
        EXPECT_NEAR(AudioClips::Get("beep")->length(), 0.01f, 1e-6f);
    }
    EXPECT_NEAR(AudioClips::Get("beep")->length(), 0.15f, 1e-3f);
}
