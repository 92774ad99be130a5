#include "data/SettingsKeys.h"
#include "data/VolumeOptions.h"
#include "platform/audio/AudioMix.h"
#include "platform/core/Settings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace wl {
namespace {

// Stored volumes set the mix: unset keys are full volume, stored ones are clamped
// to 0..100 and follow the squared curve; the effects volume drives the interface too.
TEST(VolumeOptions, StoredPercentagesSetTheMixLevels)
{
    test::TempDir dir;
    Settings::Open(dir.path() / "settings.json");
    AudioMix::SetLevel(AudioGroup::Music, 0.f);
    VolumeOptions::Apply();
    EXPECT_FLOAT_EQ(AudioMix::masterLevel(), 1.f);
    for (AudioGroup g : {AudioGroup::Engine, AudioGroup::Effects, AudioGroup::UI, AudioGroup::Music})
        EXPECT_FLOAT_EQ(AudioMix::level(g), 1.f);

    Settings::SetInt(SettingsKeys::MasterVolume, 50);
    Settings::SetInt(SettingsKeys::EffectsVolume, 0);
    Settings::SetInt(SettingsKeys::EngineVolume, 250);
    Settings::SetInt(SettingsKeys::MusicVolume, -4);
    VolumeOptions::Apply();
    EXPECT_FLOAT_EQ(AudioMix::masterLevel(), 0.25f);
    EXPECT_FLOAT_EQ(AudioMix::level(AudioGroup::Effects), 0.f);
    EXPECT_FLOAT_EQ(AudioMix::level(AudioGroup::UI), 0.f);
    EXPECT_FLOAT_EQ(AudioMix::level(AudioGroup::Engine), 1.f);
    EXPECT_FLOAT_EQ(AudioMix::level(AudioGroup::Music), 0.f);
    EXPECT_FLOAT_EQ(AudioMix::Gain(AudioGroup::Engine), 0.25f);
}

}  // namespace
}  // namespace wl
