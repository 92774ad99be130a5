#pragma once
#include "platform/core/Component.h"

namespace wl {

// The ears of the scene (on the camera), and the global sound switches.
class AudioListener : public Component {
public:
    // While true every source is paused, except those with ignoreListenerPause;
    // paused sources still report isPlaying, and resume where they were.
    static inline bool pause = false;
    // Multiplies the volume of every source, 0..1.
    static inline float volume = 1.f;
};

}  // namespace wl
