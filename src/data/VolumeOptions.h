#pragma once

namespace wl {

// The player's sound options: the stored volumes (Options.MasterVolume,
// EffectsVolume, EngineVolume, MusicVolume; percent, 100 when not stored) set the
// levels of the mix. The effects volume also drives the interface sounds.
class VolumeOptions {
public:
    static constexpr int DefaultPercent = 100;

    // The stored percentage of a volume key, 0..100 (out-of-range values are clamped).
    static int Percent(const char* key);
    // The level a slider position gives: the square of the fraction, so half way
    // sounds about half as loud (-12 dB) rather than barely quieter.
    static float Level(int percent);
    // Sets every group level and the master level from the stored volumes. The
    // options screen calls it after each change; the game calls it at start.
    static void Apply();
};

}  // namespace wl
