// The mix's own rules: the master limiter's curve and ceiling, and the music's
// level, ducking and pause, as the silent output is told them.
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMix.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/MasterLimiter.h"
#include "platform/audio/Music.h"
#include "platform/audio/MusicPlayer.h"
#include "platform/core/Paths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

using namespace wl;

TEST(MasterLimiter, QuietPassesLoudIsCompressedAndNothingPassesTheCeiling)
{
    const MasterLimiter::Settings s;
    MasterLimiter limiter(44100);
    EXPECT_FLOAT_EQ(limiter.CompressorGainDb(-30.f), 0.f);
    EXPECT_NEAR(limiter.CompressorGainDb(s.threshold + 12.f), -12.f * (1.f - 1.f / s.ratio), 1e-4f);
    // Inside the knee the gain bends smoothly from nothing to the full ratio.
    EXPECT_LT(limiter.CompressorGainDb(s.threshold), 0.f);
    EXPECT_GT(limiter.CompressorGainDb(s.threshold), limiter.CompressorGainDb(s.threshold + s.knee / 2.f));

    for (const float amplitude : {0.03f, 0.5f, 4.f}) {
        MasterLimiter l(44100);
        std::vector<float> stereo(44100 * 2);
        for (size_t i = 0; i < stereo.size(); ++i) stereo[i] = amplitude * std::sin(static_cast<float>(i / 2) * 0.0627f);
        const std::vector<float> in = stereo;
        l.Process(stereo.data(), 44100, 2);
        float peak = 0.f;
        for (float x : stereo) peak = std::max(peak, std::fabs(x));
        EXPECT_LE(peak, s.ceiling) << amplitude;
        if (amplitude < 0.1f) {
            EXPECT_NEAR(stereo[20001], in[20001], 1e-5f) << "a quiet mix is left alone";
        }
        if (amplitude > 1.f) {
            EXPECT_GT(peak, 0.8f * s.ceiling) << "a loud one is held near the ceiling";
        }
    }
    std::vector<float> broken{NAN, 0.5f, INFINITY, -0.5f};
    limiter.Process(broken.data(), 2, 2);
    EXPECT_EQ(broken[0], 0.f);
    EXPECT_EQ(broken[2], 0.f);
}

namespace {

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto silent = std::make_unique<SilentAudioBackend>();
        output = silent.get();
        AudioBackend::Install(std::move(silent));
        std::filesystem::create_directories(dir / "StreamingAssets/music");
        std::ofstream(dir / "StreamingAssets/music/theme.ogg") << "x";
        Paths::SetApplicationDataPath(dir.path());
    }
    void TearDown() override { AudioBackend::Install(nullptr); }
    test::TempDir dir;
    SilentAudioBackend* output = nullptr;
};

}  // namespace

// A scene's player starts its piece; the music level sets it; a playing countdown
// ducks it quickly and it comes back slowly once the beeps are done; the global
// pause holds it.
TEST_F(MusicTest, PlaysAtTheMusicLevelDucksUnderSoundsThatAskAndPausesWithTheGame)
{
    test::SceneRunner run;
    AudioSource* beeps = nullptr;
    run.Build([&](Scene& s) {
        s.CreateGameObject("Music").AddComponent<MusicPlayer>().file = "music/theme.ogg";
        beeps = &s.CreateGameObject("Countdown").AddComponent<AudioSource>();
        beeps->clip = AudioClips::Get("go");
        beeps->musicDuck = 0.3f;
    });
    AudioMix::SetLevel(AudioGroup::Music, 0.5f);
    run.Step(5);
    EXPECT_EQ(output->music(), dir / "StreamingAssets/music/theme.ogg");
    EXPECT_NEAR(output->musicVolume(), 0.5f, 0.01f);

    beeps->Play();
    run.StepSeconds(Music::DuckAttack);
    EXPECT_LT(output->musicVolume(), 0.5f * 0.3f * 1.2f);
    run.StepSeconds(1.0);  // the 0.6 s "go" is over
    EXPECT_FALSE(beeps->isPlaying());
    EXPECT_GT(output->musicVolume(), 0.45f);

    AudioListener::pause = true;
    run.Step();
    EXPECT_TRUE(output->musicPaused());
    AudioListener::pause = false;
    run.Step();
    EXPECT_FALSE(output->musicPaused());

    // The same piece asked for again carries on; a missing one plays nothing.
    Music::Play(dir / "StreamingAssets/music/theme.ogg");
    EXPECT_EQ(output->music(), dir / "StreamingAssets/music/theme.ogg");
    Music::Play(dir / "StreamingAssets/music/none.ogg");
    EXPECT_TRUE(Music::current().empty());
}
