// The SDL2_mixer output on SDL's dummy and disk audio drivers: voices play, pause,
// change pitch and stop on real mixer channels, and sound reaches the device.
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SdlMixerBackend.h"
#include "platform/core/Log.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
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

    std::unique_ptr<SdlMixerBackend> output_;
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

TEST_F(SdlMixer, PitchPlaysAResampledCopyMadeOncePerStep)
{
    WL_REQUIRE_AUDIO(out);
    const AudioClipPtr clip = AudioClips::Get("engine");
    const VoiceId a = out->Play(clip, Looping(1.f));
    EXPECT_EQ(out->cachedCopies(), 1);
    out->SetPitch(a, 1.004f);  // same 1/48-octave step: the channel carries on
    EXPECT_EQ(out->cachedCopies(), 1);
    out->SetPitch(a, 1.5f);
    EXPECT_EQ(out->cachedCopies(), 2);
    EXPECT_TRUE(out->IsSounding(a));
    const VoiceId b = out->Play(clip, Looping(1.5f));  // shares the copy
    EXPECT_EQ(out->cachedCopies(), 2);
    EXPECT_TRUE(out->IsSounding(b));

    // Pitch 0 stands the voice still (silent); moving again picks it up.
    out->SetPitch(a, 0.f);
    EXPECT_FALSE(out->IsSounding(a));
    out->SetPitch(a, 0.3f);
    EXPECT_TRUE(out->IsSounding(a));
    // Negative pitch plays at its size.
    out->SetPitch(b, -1.5f);
    EXPECT_TRUE(out->IsSounding(b));
    EXPECT_EQ(out->cachedCopies(), 3);

    EXPECT_FLOAT_EQ(SdlMixerBackend::QuantizedPitch(1.f), 1.f);
    EXPECT_FLOAT_EQ(SdlMixerBackend::QuantizedPitch(2.f), 2.f);
    EXPECT_NEAR(SdlMixerBackend::QuantizedPitch(0.3f), 0.3f, 0.3f * 0.01f);
    EXPECT_FLOAT_EQ(SdlMixerBackend::QuantizedPitch(0.f), 0.f);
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
    test::ResetEngine();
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
    EXPECT_EQ(out->cachedCopies(), 2);

    source->Stop();
    run.Step();
    EXPECT_EQ(out->voiceCount(), 0);
    AudioBackend::Install(nullptr);
}

TEST_F(SdlMixer, SoundReachesTheDeviceAtItsPitch)
{
    // The 0.15 s 880 Hz beep, written by SDL's disk driver: at pitch 0.5 it lasts
    // twice as long an octave lower.
    for (const float pitch : {1.f, 0.5f}) {
        test::TempDir dir;
        const auto file = dir / "out.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        SdlMixerBackend::Options o;
        o.frequency = 22050;
        o.chunkSize = 512;
        SdlMixerBackend* out = Open(o);
        unsetenv("SDL_DISKAUDIOFILE");
        if (!out) GTEST_SKIP() << "SDL's disk audio driver could not be opened";
        VoiceParams p;
        p.pitch = pitch;
        const VoiceId beep = out->Play(AudioClips::Get("beep"), p);
        EXPECT_TRUE(out->IsSounding(beep));
        Wait(450);
        const int rate = out->deviceFrequency();
        output_.reset();  // closes the device, so the file is complete

        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::vector<int> left;  // 16-bit stereo: every other sample
        for (size_t i = 0; i + 3 < bytes.size(); i += 4)
            left.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
        size_t first = left.size(), last = 0;
        for (size_t i = 0; i < left.size(); ++i)
            if (std::abs(left[i]) > 4000) first = std::min(first, i), last = i;
        ASSERT_LT(first, last) << "the beep's samples were written out";
        int crossings = 0;
        for (size_t i = first + 1; i <= last; ++i) crossings += (left[i - 1] < 0) != (left[i] < 0);
        const double seconds = static_cast<double>(last - first) / rate;
        EXPECT_NEAR(seconds, 0.15 / pitch, 0.03 / pitch) << "pitch " << pitch;
        EXPECT_NEAR(crossings / 2.0 / seconds, 880.0 * pitch, 880.0 * pitch * 0.05) << "pitch " << pitch;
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
