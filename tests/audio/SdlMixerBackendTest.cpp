// The SDL2_mixer output on SDL's dummy and disk audio drivers: voices play, pause,
// change pitch and stop on real mixer channels, and sound reaches the device.
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/MasterLimiter.h"
#include "platform/audio/SdlMixerBackend.h"
#include "platform/core/Log.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

using namespace wl;

namespace {

void Wait(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

VoiceParams Looping(float pitch = 1.f)
{
    VoiceParams p;
    p.loop = true;
    p.pitch = pitch;
    return p;
}

class SdlMixer : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void TearDown() override
    {
        output_.reset();
        unsetenv("SDL_AUDIODRIVER");
    }
    // Opens the device; a test that can't have one is skipped.
    SdlMixerBackend* Open(SdlMixerBackend::Options options = {})
    {
        std::string why;
        output_ = SdlMixerBackend::Open(options, &why);
        return output_.get();
    }

    // Opens SDL's disk driver, which writes the mixed output (float stereo) to a file.
    SdlMixerBackend* Record(int frequency)
    {
        recording_ = std::make_unique<test::TempDir>();
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (*recording_ / "out.raw").c_str(), 1);
        SdlMixerBackend::Options o;
        o.frequency = frequency;
        o.chunkSize = 512;
        SdlMixerBackend* out = Open(o);
        unsetenv("SDL_DISKAUDIOFILE");
        return out;
    }
    struct Stereo {
        std::vector<float> left, right;
    };
    // Closes the device, so the file is complete, and reads what it wrote.
    Stereo Recorded()
    {
        output_.reset();
        std::ifstream in(*recording_ / "out.raw", std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        Stereo s;
        for (size_t i = 0; i + 7 < bytes.size(); i += 8) {
            float frame[2];
            std::memcpy(frame, bytes.data() + i, sizeof frame);
            s.left.push_back(frame[0]);
            s.right.push_back(frame[1]);
        }
        return s;
    }
    static double Rms(const std::vector<float>& x)
    {
        double sum = 0.0;
        for (float v : x) sum += static_cast<double>(v) * v;
        return x.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(x.size()));
    }

    std::unique_ptr<SdlMixerBackend> output_;
    std::unique_ptr<test::TempDir> recording_;
};

#define WL_REQUIRE_AUDIO(out, ...)                                                  \
    SdlMixerBackend* out = Open(__VA_ARGS__);                                       \
    if (!out) GTEST_SKIP() << "no SDL audio device (dummy driver) could be opened"

}  // namespace

TEST_F(SdlMixer, VoicesPlayPauseResumeAndStopOnMixerChannels)
{
    WL_REQUIRE_AUDIO(out);
    const VoiceId engine = out->Play(AudioClips::Get("engine"), Looping());
    ASSERT_NE(engine, 0u);
    EXPECT_TRUE(out->IsSounding(engine));
    out->SetPaused(engine, true);
    EXPECT_FALSE(out->IsSounding(engine));
    out->SetPaused(engine, false);
    EXPECT_TRUE(out->IsSounding(engine));
    out->SetVolume(engine, 0.2f);
    EXPECT_TRUE(out->IsSounding(engine));
    out->Stop(engine);
    EXPECT_FALSE(out->IsSounding(engine));
    EXPECT_EQ(out->voiceCount(), 0);

    // Started paused, it waits off the mixer until resumed.
    VoiceParams held = Looping();
    held.paused = true;
    const VoiceId waiting = out->Play(AudioClips::Get("engine"), held);
    EXPECT_FALSE(out->IsSounding(waiting));
    out->SetPaused(waiting, false);
    EXPECT_TRUE(out->IsSounding(waiting));

    // Unknown ids and null clips are ignored.
    out->Stop(12345);
    out->SetPitch(12345, 2.f);
    EXPECT_EQ(out->Play(nullptr, {}), 0u);
    EXPECT_EQ(out->voiceCount(), 1);
}

// Pitch is continuous: any value plays on the voice's channel; 0 stands it still.
TEST_F(SdlMixer, PitchGlidesOnTheSameChannelAndZeroStandsStill)
{
    WL_REQUIRE_AUDIO(out);
    const VoiceId a = out->Play(AudioClips::Get("engine"), Looping(1.f));
    for (float pitch : {1.004f, 1.5f, 0.3f, -1.5f}) {
        out->SetPitch(a, pitch);
        EXPECT_TRUE(out->IsSounding(a)) << pitch;
    }
    out->SetPitch(a, 0.f);
    EXPECT_FALSE(out->IsSounding(a));
    out->SetPitch(a, 0.3f);
    EXPECT_TRUE(out->IsSounding(a));
    EXPECT_EQ(out->soundingCount(), 1);
}

TEST_F(SdlMixer, ShortSoundsEndByThemselvesAndChannelsGrowWhenAllAreBusy)
{
    SdlMixerBackend::Options few;
    few.mixChannels = 4;
    WL_REQUIRE_AUDIO(out, few);
    const VoiceId click = out->Play(AudioClips::Get("click"), {});  // 0.05 s
    EXPECT_TRUE(out->IsSounding(click));
    std::vector<VoiceId> loops;
    for (int i = 0; i < 10; ++i) loops.push_back(out->Play(AudioClips::Get("engine"), Looping()));
    for (VoiceId v : loops) EXPECT_TRUE(out->IsSounding(v));
    EXPECT_GE(out->mixChannels(), 11);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (out->IsSounding(click) && std::chrono::steady_clock::now() < deadline) Wait(10);
    EXPECT_FALSE(out->IsSounding(click)) << "the device played it to its end";
    out->SetPaused(click, true);
    out->SetPaused(click, false);
    EXPECT_FALSE(out->IsSounding(click)) << "an ended sound does not start again";
}

TEST_F(SdlMixer, SourcesDriveTheOutputThroughTheGlobalPauseAndPitch)
{
    WL_REQUIRE_AUDIO(out);
    auto owned = std::move(output_);
    AudioBackend::Install(std::move(owned));
    AudioListener::pause = false;
    test::SceneRunner run;
    AudioSource* source = nullptr;
    run.Build([&](Scene& s) {
        source = &s.CreateGameObject("Engine").AddComponent<AudioSource>();
        source->clip = AudioClips::Get("engine");
        source->loop = true;
    });
    source->Play();
    run.Step();
    EXPECT_EQ(out->soundingCount(), 1);

    AudioListener::pause = true;
    run.Step();
    EXPECT_EQ(out->soundingCount(), 0);
    AudioListener::pause = false;
    run.Step();
    EXPECT_EQ(out->soundingCount(), 1);

    source->pitch = 0.3f;  // the Escape slow motion
    run.Step();
    EXPECT_EQ(out->soundingCount(), 1);

    source->Stop();
    run.Step();
    EXPECT_EQ(out->voiceCount(), 0);
    AudioBackend::Install(nullptr);
}

// The device opened in the background: meanwhile the output is expected to be heard,
// and its first use installs it (waiting for it). Without SDL audio, sound is off
// at once, with the reason in the log.
TEST_F(SdlMixer, OpenedInTheBackgroundItIsInstalledAtItsFirstUse)
{
    SdlMixerBackend::InstallDefaultWhenOpened();
    EXPECT_TRUE(AudioBackend::ExpectHeard());
    auto* out = dynamic_cast<SdlMixerBackend*>(&AudioBackend::Current());
    if (!out) GTEST_SKIP() << "no SDL audio device (dummy driver) could be opened";
    const VoiceId beep = out->Play(AudioClips::Get("beep"), Looping());
    EXPECT_TRUE(out->IsSounding(beep));
    AudioBackend::Install(nullptr);  // closes the device

    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    SdlMixerBackend::InstallDefaultWhenOpened();
    EXPECT_FALSE(dynamic_cast<SdlMixerBackend*>(&AudioBackend::Current()));
    EXPECT_TRUE(log.Contains("Sound is off: can't start SDL audio"));
}

TEST_F(SdlMixer, SoundReachesTheDeviceAtItsPitch)
{
    // The 0.15 s 880 Hz beep, written by SDL's disk driver: at pitch 0.5 it lasts
    // twice as long an octave lower.
    for (const float pitch : {1.f, 0.5f}) {
        SdlMixerBackend* out = Record(22050);
        if (!out) GTEST_SKIP() << "SDL's disk audio driver could not be opened";
        VoiceParams p;
        p.pitch = pitch;
        const VoiceId beep = out->Play(AudioClips::Get("beep"), p);
        EXPECT_TRUE(out->IsSounding(beep));
        Wait(450);
        const int rate = out->deviceFrequency();
        const Stereo sound = Recorded();
        const auto& left = sound.left;
        size_t first = left.size(), last = 0;
        for (size_t i = 0; i < left.size(); ++i)
            if (std::fabs(left[i]) > 0.12f) first = std::min(first, i), last = i;
        ASSERT_LT(first, last) << "the beep's samples were written out";
        int crossings = 0;
        for (size_t i = first + 1; i <= last; ++i) crossings += (left[i - 1] < 0) != (left[i] < 0);
        const double seconds = static_cast<double>(last - first) / rate;
        EXPECT_NEAR(seconds, 0.15 / pitch, 0.03 / pitch) << "pitch " << pitch;
        EXPECT_NEAR(crossings / 2.0 / seconds, 880.0 * pitch, 880.0 * pitch * 0.05) << "pitch " << pitch;
    }
}

// Sixteen full-volume loops sum to several times full scale; the master limiter
// keeps every written sample under its ceiling.
TEST_F(SdlMixer, ALoudPileOfVoicesNeverClips)
{
    SdlMixerBackend* out = Record(22050);
    if (!out) GTEST_SKIP() << "SDL's disk audio driver could not be opened";
    for (int i = 0; i < 16; ++i) out->Play(AudioClips::Get("engine"), Looping(1.f + 0.01f * static_cast<float>(i)));
    Wait(400);
    EXPECT_LT(out->limiterReductionDb(), -6.f);
    const Stereo sound = Recorded();
    float peak = 0.f;
    for (const auto* channel : {&sound.left, &sound.right})
        for (float x : *channel) peak = std::max(peak, std::fabs(x));
    EXPECT_GT(peak, 0.5f) << "the pile was heard";
    EXPECT_LE(peak, MasterLimiter::Settings{}.ceiling + 1e-4f);
}

// A placed voice is panned: from the left (270 degrees)
// it is louder in the left channel, from the right in the right one.
TEST_F(SdlMixer, PlacedVoicesArePannedTowardsTheirSide)
{
    for (const float angle : {270.f, 90.f}) {
        SdlMixerBackend* out = Record(22050);
        if (!out) GTEST_SKIP() << "SDL's disk audio driver could not be opened";
        VoiceParams p = Looping();
        p.volume = 0.3f;
        p.placed = true;
        p.angle = angle;
        out->Play(AudioClips::Get("engine"), p);
        Wait(300);
        const Stereo sound = Recorded();
        const double left = Rms(sound.left), right = Rms(sound.right);
        ASSERT_GT(left + right, 0.01) << "the voice was heard";
        if (angle > 180.f)
            EXPECT_GT(left, 2.0 * right);
        else
            EXPECT_GT(right, 2.0 * left);
    }
}

TEST_F(SdlMixer, WithoutADeviceTheSilentOutputStays)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::string why;
    EXPECT_FALSE(SdlMixerBackend::Open(&why));
    EXPECT_FALSE(why.empty());
    AudioBackend::Install(nullptr);
    LogCapture log;
    EXPECT_FALSE(SdlMixerBackend::InstallDefault());
    EXPECT_TRUE(log.Contains("Sound is off"));
    EXPECT_NE(dynamic_cast<SilentAudioBackend*>(&AudioBackend::Current()), nullptr);
}
