#pragma once
#include "platform/audio/AudioBackend.h"
#include "platform/audio/MasterLimiter.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace wl {

// The sound output of a windowed run, on SDL2_mixer. Each voice holds a mixer
// channel that loops a silent chunk; an effect on the channel writes the voice's
// clip into it, resampled at the voice's pitch (continuous, so engines and Doppler
// glide without steps), with its volume ramped over each mixed block (no zipper
// noise). SDL2_mixer's panning effect, registered after it, places voices left or right;
// the mixer sums the channels and the music stream in 32-bit float, and the master
// limiter runs on the sum (post-mix), so nothing clips however much plays.
// Only one can be open at a time (SDL2_mixer has one device).
class SdlMixerBackend final : public AudioBackend {
public:
    struct Options {
        int frequency = 44100;   // Hz
        int channels = 2;        // output channels
        int chunkSize = 1024;    // sample frames mixed at a time
        int mixChannels = 32;    // mixer channels at start; more are added when all are busy
    };

    // Opens the audio device; null (with a message in `error`) when it can't.
    static std::unique_ptr<SdlMixerBackend> Open(const Options& options, std::string* error = nullptr);
    static std::unique_ptr<SdlMixerBackend> Open(std::string* error = nullptr) { return Open(Options{}, error); }
    // Opens the device and installs it as the process's output. Without a device
    // the silent output stays, with one log line; returns whether sound is on.
    static bool InstallDefault();
    // The same without waiting: SDL's audio starts here, and the device (the slow
    // part) is opened on a worker thread while the caller goes on; the output is
    // installed when the game first uses it (AudioBackend::InstallWhenOpened).
    static void InstallDefaultWhenOpened();
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    VoiceId Play(const AudioClipPtr& clip, const VoiceParams& params) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPitch(VoiceId voice, float pitch) override;
    void SetPlacement(VoiceId voice, bool placed, float angle) override;

    bool PlayMusic(const std::filesystem::path& file, float fadeIn) override;
    void StopMusic(float fadeOut) override;
    void SetMusicVolume(float volume) override;
    void SetMusicPaused(bool paused) override;

    static constexpr float MaxPitch = 8.f;

    // What the device does now (tests, diagnostics).
    bool IsSounding(VoiceId voice) const;   // on a channel, not paused, not finished
    int soundingCount() const;
    int voiceCount() const { return static_cast<int>(voices_.size()); }
    int deviceFrequency() const { return deviceFrequency_; }
    int mixChannels() const { return static_cast<int>(channelOwner_.size()); }
    bool musicPlaying() const;
    // Deepest gain reduction of the master limiter so far, dB.
    float limiterReductionDb() const;

    struct Playback;  // a voice's state shared with the audio thread

private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    struct MusicDeleter {
        void operator()(Mix_Music* music) const;
    };
    struct Voice {
        VoiceId id = 0;
        std::unique_ptr<Playback> playback;
        int channel = -1;  // mixer channel, -1 when not on one
        bool paused = false;
        bool placed = false;
        float angle = 0.f;
    };

    SdlMixerBackend() = default;
    // Open once SDL audio has been started.
    static std::unique_ptr<SdlMixerBackend> OpenStarted(const Options& options, std::string* error);
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    bool Finished(const Voice& v) const;
    void ApplyPlacement(const Voice& v);
    void Release(Voice& v);  // off its channel, effects removed

    int deviceFrequency_ = 0;
    uint16_t deviceFormat_ = 0;
    int deviceChannels_ = 0;
    std::map<VoiceId, Voice> voices_;
    std::vector<VoiceId> channelOwner_;  // voice on each mixer channel (0: none)
    std::vector<uint8_t> silence_;       // what every channel loops; the effects overwrite it
    std::unique_ptr<Mix_Chunk, ChunkDeleter> silentChunk_;
    std::unique_ptr<Mix_Music, MusicDeleter> music_;
    std::unique_ptr<MasterLimiter> limiter_;
};

}  // namespace wl
