/*
 * Keeps the music state in the current Engine and tells the audio output only about changes. Duck
 * requests collect as a minimum between updates; Update eases towards it and resets it to 1, so a
 * sound must ask again each frame to hold the music down.
 */
#include "platform/audio/Music.h"

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMix.h"
#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>

namespace wl {

namespace {

struct State {
    std::filesystem::path current;
    float duckTarget = 1.f;  // lowest asked for since the last update
    float duck = 1.f;        // eased
    float sentVolume = -1.f;
    bool sentPaused = false;
};

State& Now() { return Engine::Current().Get<State>(); }

}  // namespace

void Music::Play(const std::filesystem::path& file, float fadeIn)
{
    State& s = Now();
    if (!s.current.empty() && s.current == file) return;
    AudioBackend& out = AudioBackend::Current();
    // Volumes are not negative, so -1 makes the Update below send the level to the new piece.
    s.sentVolume = -1.f;
    s.sentPaused = false;
    // A failed start leaves `current` empty, so asking for the same file again retries.
    s.current = out.PlayMusic(file, fadeIn) ? file : std::filesystem::path{};
    if (s.current.empty()) return;
    Update(0.f);
}

void Music::Stop(float fadeOut)
{
    State& s = Now();
    if (s.current.empty()) return;
    AudioBackend::Current().StopMusic(fadeOut);
    s.current.clear();
}

const std::filesystem::path& Music::current() { return Now().current; }

void Music::Duck(float level)
{
    State& s = Now();
    s.duckTarget = std::min(s.duckTarget, std::clamp(level, 0.f, 1.f));
}

void Music::Update(float realDelta)
{
    State& s = Now();
    const float seconds = s.duckTarget < s.duck ? DuckAttack : DuckRelease;
    // A 0.016 s frame while ducking gives 1 - exp(-0.6), about 45 % of the gap; a zero delta moves
    // nothing.
    const float k = realDelta > 0.f ? 1.f - std::exp(-3.f * realDelta / seconds) : 0.f;  // 95 % in `seconds`
    s.duck += (s.duckTarget - s.duck) * k;
    s.duckTarget = 1.f;
    if (s.current.empty()) return;
    AudioBackend& out = AudioBackend::Current();
    const float volume = AudioMix::Gain(AudioGroup::Music) * s.duck;
    // Compared with the last value sent, not the last computed, so slow drift still gets through.
    if (std::fabs(volume - s.sentVolume) > 0.002f) {
        out.SetMusicVolume(volume);
        s.sentVolume = volume;
    }
    if (AudioListener::pause != s.sentPaused) {
        out.SetMusicPaused(AudioListener::pause);
        s.sentPaused = AudioListener::pause;
    }
}

float Music::volume() { return std::max(Now().sentVolume, 0.f); }

}  // namespace wl
