/*
 * Turns stored volume percentages into mixer levels. Each one is read, clamped and squared before
 * it is passed on.
 */
#include "data/VolumeOptions.h"

#include "data/SettingsKeys.h"
#include "platform/audio/AudioMix.h"
#include "platform/core/Settings.h"

#include <algorithm>

namespace wl {

int VolumeOptions::Percent(const char* key)
{
    // Tells a volume never stored, which plays at the default, from a stored 0, which is silence.
    if (!Settings::HasKey(key)) return DefaultPercent;
    return std::clamp(Settings::GetInt(key), 0, 100);
}

float VolumeOptions::Level(int percent)
{
    // 50 gives 0.5 and so a level of 0.25; 100 gives 1.
    const float f = static_cast<float>(std::clamp(percent, 0, 100)) / 100.f;
    return f * f;
}

void VolumeOptions::Apply()
{
    AudioMix::SetMasterLevel(Level(Percent(SettingsKeys::MasterVolume)));
    const float effects = Level(Percent(SettingsKeys::EffectsVolume));
    AudioMix::SetLevel(AudioGroup::Effects, effects);
    AudioMix::SetLevel(AudioGroup::UI, effects);
    AudioMix::SetLevel(AudioGroup::Engine, Level(Percent(SettingsKeys::EngineVolume)));
    AudioMix::SetLevel(AudioGroup::Music, Level(Percent(SettingsKeys::MusicVolume)));
}

}  // namespace wl
