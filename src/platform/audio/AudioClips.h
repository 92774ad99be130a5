#pragma once
#include "platform/audio/AudioClip.h"

#include <string>
#include <string_view>
#include <vector>

namespace wl {

// The clip library: scenes name their sounds ("beep", "go") and get them here.
// It starts with the built-in sounds (see MakeBuiltinSounds), made once a process and
// shared by every engine context: their samples at once where someone listens, else
// when first asked for (a headless race never asks).
class AudioClips {
public:
    // Adds a clip under its name, replacing one of the same name.
    static void Register(AudioClipPtr clip);
    // The clip of that name, or null with a debug log line.
    static AudioClipPtr Get(std::string_view name);
    static bool Has(std::string_view name);
    static std::vector<std::string> names();
    // Back to the built-in clips only (tests).
};

}  // namespace wl
