#include "race/OutcomeSting.h"

#include "flags/StaticVars.h"
#include "platform/audio/AudioSource.h"

namespace wl {

// A reloaded race starts with the flags of the last one still set until its
// controller clears them; only an outcome that arrives after the start counts.
void OutcomeSting::Start() { played_ = StaticVars::gameOver; }

void OutcomeSting::Update()
{
    if (!StaticVars::gameOver) {
        played_ = false;
        return;
    }
    if (played_ || !source) return;
    played_ = true;
    const AudioClipPtr& clip = StaticVars::RaceComplete && !StaticVars::playerDestroyed && !StaticVars::OutOfTime ? win : lose;
    if (clip) source->PlayOneShot(clip);
}

}  // namespace wl
