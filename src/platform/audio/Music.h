#pragma once
#include <filesystem>

namespace wl {

// The game's music: one piece at a time, looping (with its intro, when the file has
// loop points), at the music group's level. It is held down (ducked) while sounds
// that ask for it play, and pauses with the global sound pause. It carries on
// across scene loads; a scene asking for the piece already playing changes nothing.
class Music {
public:
    // Starts a piece, fading in over `fadeIn` s; the piece already playing carries on.
    static void Play(const std::filesystem::path& file, float fadeIn = 1.f);
    static void Stop(float fadeOut = 1.f);  // s
    // The piece playing, empty when none (or when its file could not be played).
    static const std::filesystem::path& current();

    // The level sounds ask the music down to this frame (the lowest wins; 1 is none).
    static void Duck(float level);
    // Once a frame: eases the volume towards group level x master level x duck (fast
    // down, slow back up) and follows the global pause.
    static void Update(float realDelta);
    static float volume();  // what the output was last told, 0..1

    static constexpr float DuckAttack = 0.08f;   // s to go most of the way down
    static constexpr float DuckRelease = 0.7f;   // s to come most of the way back

};

}  // namespace wl
