#pragma once
#include <array>

namespace wl {

// The groups a sound is mixed in; each has its own level.
enum class AudioGroup { Engine, Effects, UI, Music };
inline constexpr int AudioGroupCount = 4;

// Levels of the mix: every group's level feeds a master level (all 0..1, linear
// gain); a sound's volume is multiplied by both. The output's limiter sits after
// the master, so levels set loudness and never cause clipping.
class AudioMix {
public:
    static float level(AudioGroup group);
    static void SetLevel(AudioGroup group, float level);
    static float masterLevel();
    static void SetMasterLevel(float level);
    // What a sound of this group is multiplied by: group level x master level.
    static float Gain(AudioGroup group) { return level(group) * masterLevel(); }
};

}  // namespace wl
