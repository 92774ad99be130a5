#pragma once
#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace wl {

// The global sound switches, one set per engine context.
struct AudioListenerState {
    bool pause = false;
    float volume = 1.f;
};

// The ears of the scene (on the camera), and the global sound switches.
class AudioListener : public Component {
public:
    // While true every source is paused, except those with ignoreListenerPause;
    // paused sources still report isPlaying, and resume where they were.
    static inline ContextValue<AudioListenerState, &AudioListenerState::pause> pause;
    // Multiplies the volume of every source, 0..1.
    static inline ContextValue<AudioListenerState, &AudioListenerState::volume> volume;
};

}  // namespace wl
