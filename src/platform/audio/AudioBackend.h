#pragma once
#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <string>

namespace wl {

using VoiceId = uint64_t;  // 0 is no voice

// What a voice plays with. The sources pass effective values: volume already
// multiplied by the source's volume, its one-shot scale and the global volume
// (0 when muted); paused already includes the global pause.
struct VoiceParams {
    float volume = 1.f;     // 0..1
    float pitch = 1.f;      // playback speed factor; 1 is normal
    bool loop = false;
    float startTime = 0.f;  // s into the clip
    bool paused = false;
    bool placed = false;    // heard from a direction (false: straight through)
    float angle = 0.f;      // degrees clockwise from straight ahead (90 right, 270 left)
};

// The sound output the sources drive: one voice per playing sound. The model
// (AudioSource) decides when a sound ends and stops its voice then; a backend only
// plays. Calls with an unknown or finished voice id are ignored.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual VoiceId Play(const AudioClipPtr& clip, const VoiceParams& params) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual void SetPitch(VoiceId voice, float pitch) = 0;
    virtual void SetPlacement(VoiceId voice, bool placed, float angle) = 0;

    // One music stream beside the voices. It loops; a file that names loop points
    // (LOOPSTART/LOOPLENGTH tags) plays its intro once. False when it can't be played.
    virtual bool PlayMusic(const std::filesystem::path& file, float fadeIn) = 0;  // s
    virtual void StopMusic(float fadeOut) = 0;                                    // s
    virtual void SetMusicVolume(float volume) = 0;                                // 0..1
    virtual void SetMusicPaused(bool paused) = 0;
    // Whether anyone can hear this output. A headless run's isn't heard: the sources'
    // placement (direction, distance, Doppler) and the voice cap, which only shape
    // what is heard, are then left out.
    virtual bool heard() const { return true; }

    // The engine context's output; silent until another one is installed. While an
    // output is being opened (InstallWhenOpened) this waits for it and installs it.
    static AudioBackend& Current();
    // Installs an output (null installs a silent one). Voices of the old one end with it.
    static void Install(std::unique_ptr<AudioBackend> backend);
    // An output still being opened elsewhere (a device can take a while): the first
    // use of Current() installs it, waiting if needed; null there installs a silent one.
    static void InstallWhenOpened(std::future<std::unique_ptr<AudioBackend>> opening);
    // Whether the output is heard, without waiting for one being opened (it is
    // expected to be).
    static bool ExpectHeard();
};

// Plays nothing and remembers what it was asked to play: the output of headless
// runs and tests.
class SilentAudioBackend final : public AudioBackend {
public:
    // `heard` false: the output of a run nobody listens to (headless races).
    explicit SilentAudioBackend(bool heard = true) : heard_(heard) {}
    bool heard() const override { return heard_; }

    struct Voice {
        std::string clipName;
        VoiceParams params;
    };

    VoiceId Play(const AudioClipPtr& clip, const VoiceParams& params) override;
    void Stop(VoiceId voice) override { voices_.erase(voice); }
    void SetPaused(VoiceId voice, bool paused) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPitch(VoiceId voice, float pitch) override;
    void SetPlacement(VoiceId voice, bool placed, float angle) override;
    bool PlayMusic(const std::filesystem::path& file, float fadeIn) override;
    void StopMusic(float) override { music_.clear(); }
    void SetMusicVolume(float volume) override { musicVolume_ = volume; }
    void SetMusicPaused(bool paused) override { musicPaused_ = paused; }

    int voiceCount() const { return static_cast<int>(voices_.size()); }
    const Voice* voice(VoiceId id) const;
    int playCount() const { return playCount_; }  // voices started since it was made
    const std::filesystem::path& music() const { return music_; }  // empty when none plays
    float musicVolume() const { return musicVolume_; }
    bool musicPaused() const { return musicPaused_; }

private:
    std::map<VoiceId, Voice> voices_;
    VoiceId lastId_ = 0;
    int playCount_ = 0;
    std::filesystem::path music_;
    float musicVolume_ = 1.f;
    bool musicPaused_ = false;
    bool heard_ = true;
};

}  // namespace wl
