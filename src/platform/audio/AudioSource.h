#pragma once
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMix.h"
#include "platform/core/Component.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace wl {

// Plays clips on its object: one main sound (clip, Play/Stop/Pause) plus any
// number of one-shot sounds layered over it (PlayOneShot).
//
// Timing rule: a sound advances with real frame time x |pitch|, whatever the time
// scale (sound does not slow with the game; the pitch does that), from the frame
// after it started, and not while paused. A non-looping sound ends when it has
// advanced its clip's length; a looping one wraps. isPlaying is true while the main
// sound or a one-shot plays, false after Pause (UnPause resumes), and stays true
// while AudioListener::pause holds the sound.
// A disabled or inactive source plays nothing: disabling it stops it, and enabling
// it with playOnAwake set starts the clip.
class AudioSource final : public Component {
public:
    AudioClipPtr clip;
    float volume = 1.f;      // 0..1
    float pitch = 1.f;       // playback speed; 1 normal, 0.5 half speed and an octave down
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;
    bool ignoreListenerPause = false;
    AudioGroup group = AudioGroup::Effects;  // whose level scales it

    // Placement in the world. 0 plays the sound as it is (interface, countdown);
    // 1 hears it from the object's position relative to the listener: panned to its
    // side, quieter with distance and shifted in pitch by its closing speed.
    float spatialBlend = 0.f;
    float minDistance = 5.f;     // m; full volume this close
    float maxDistance = 250.f;   // m; silent from here on
    float dopplerLevel = 1.f;    // 0 no pitch shift, 1 the real one
    // The voice cap keeps the sounds with the lowest priority number first (0 most
    // important, 256 least), the loudest among equals; the others wait silently.
    int priority = 128;
    // While it plays, the music is held down to this level (1 leaves it alone).
    float musicDuck = 1.f;

    // Where the audio system heard it this frame.
    struct Placement {
        float gain = 1.f;     // distance attenuation, 0..1
        float angle = 0.f;    // degrees clockwise from the listener's forward
        float doppler = 1.f;  // pitch factor
        bool heard = true;    // false while the voice cap holds it back
    };
    void SetPlacement(const Placement& placement) { placement_ = placement; }
    const Placement& placement() const { return placement_; }
    // How loud it is now at the listener: volume x group and master level x distance
    // gain (0 when muted); what the voice cap ranks by.
    float audibility() const;
    int voiceCount() const { return (main_ ? 1 : 0) + static_cast<int>(oneShots_.size()); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Starts `clip` from the beginning (restarting it if it plays).
    void Play();
    // Plays a clip once over whatever plays, at volume x volumeScale.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.f);
    // Stops the main sound and every one-shot.
    void Stop();
    void Pause();
    void UnPause();

    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // No voice and not paused: advancing it changes nothing.
    bool idle() const { return !main_ && oneShots_.empty() && !paused_; }
    // Position of the main sound in its clip, s (0 when it does not play).
    float time() const;
    void SetTime(float seconds);

    // Advances the sounds by one frame and brings the output up to date (the audio
    // system calls it each frame). An output nobody hears only starts and stops
    // voices: their volume, pitch and direction are left alone.
    void Advance(float realDelta, bool heard = true);

private:
    struct Voice {
        AudioClipPtr clip;
        float time = 0.f;        // s into the clip
        float volumeScale = 1.f;
        bool loop = false;
        VoiceId id = 0;
        int64_t startedFrame = 0;
        VoiceParams sent;        // what the output was last told
    };
    bool Usable(const char* what) const;
    VoiceParams Wanted(const Voice& v) const;
    void Start(Voice& v);
    void Sync(Voice& v);
    static void StopVoice(Voice& v);
    // Advances one voice; false when it has ended.
    bool AdvanceVoice(Voice& v, float realDelta, bool heard);

    Placement placement_;
    std::optional<Voice> main_;
    std::vector<Voice> oneShots_;
    bool paused_ = false;
};

}  // namespace wl
