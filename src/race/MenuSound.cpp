/*
 * Plays a sound by its position in Sounds through one source, testing that it is idle before
 * changing its clip; a position out of range only logs a warning.
 */
#include "race/MenuSound.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Require.h"

namespace wl {

void MenuSound::MakeSound(int i)
{
    auto& source = Require(Source, "MenuSound.Source");
    if (source.isPlaying()) return;
    if (i < 0 || i >= static_cast<int>(Sounds.size())) {
        Log::Warning("MenuSound: no sound at position " + std::to_string(i));
        return;
    }
    source.clip = Sounds[static_cast<size_t>(i)];
    source.Play();
}

}  // namespace wl
