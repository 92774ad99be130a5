#pragma once
#include "platform/audio/AudioBackend.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct Mix_Chunk;

namespace wl {

// The sound output of a windowed run: every voice plays on an SDL2_mixer channel.
// A clip is converted once into the device's format (synthesised clips are already
// PCM), and once more for each pitch step a voice uses: pitch is playback speed, so
// a pitched copy is the clip resampled, in steps of 1/48 octave. When a voice's
// pitch moves to another step, its channel restarts on that copy at the voice's
// place in the clip. Volume is the chunk's volume; pause holds the channel.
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
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    VoiceId Play(const AudioClipPtr& clip, const VoiceParams& params) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPitch(VoiceId voice, float pitch) override;

    static constexpr int PitchStepsPerOctave = 48;
    static constexpr float MinPitch = 0.01f;  // below this a voice stands still (silent)
    static constexpr float MaxPitch = 8.f;
    // The speed a pitch plays at: its step's.
    static float QuantizedPitch(float pitch);

    // What the device does now (tests, diagnostics).
    bool IsSounding(VoiceId voice) const;   // on a channel, not paused, not finished
    int soundingCount() const;
    int voiceCount() const { return static_cast<int>(voices_.size()); }
    int cachedCopies() const { return static_cast<int>(cache_.size()); }
    int deviceFrequency() const { return deviceFrequency_; }
    int mixChannels() const { return static_cast<int>(channelOwner_.size()); }

private:
    using Clock = std::chrono::steady_clock;
    struct Pcm;
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    struct Voice {
        VoiceId id = 0;
        AudioClipPtr clip;
        VoiceParams params;
        double position = 0.0;          // s into the clip, at `since`
        Clock::time_point since;
        int channel = -1;               // mixer channel, -1 when not on one
        int step = 0;                   // pitch step of the copy playing
        std::shared_ptr<Pcm> pcm;       // the copy the chunk plays from
        std::vector<uint8_t> rotated;   // a looping copy started mid-way, wrapped to start there
        std::unique_ptr<Mix_Chunk, ChunkDeleter> chunk;
        bool finished = false;
    };

    SdlMixerBackend() = default;
    static int StepOf(float pitch);
    double PositionNow(const Voice& v) const;
    void Start(Voice& v);
    void Release(Voice& v);          // off its channel, chunk freed; position kept
    void Refresh(Voice& v);          // notices a sound that ended by itself
    bool OnChannel(const Voice& v) const;
    Voice* Find(VoiceId id);
    std::shared_ptr<Pcm> CopyFor(const AudioClipPtr& clip, int step);
    void TrimCache();

    int deviceFrequency_ = 0;
    uint16_t deviceFormat_ = 0;
    int deviceChannels_ = 0;
    int bytesPerFrame_ = 0;
    std::map<VoiceId, Voice> voices_;
    std::vector<VoiceId> channelOwner_;  // voice on each mixer channel (0: none)
    struct CacheEntry {
        std::weak_ptr<AudioClip> clip;
        std::shared_ptr<Pcm> pcm;
        uint64_t lastUse = 0;
    };
    std::map<std::pair<const AudioClip*, int>, CacheEntry> cache_;
    uint64_t useCounter_ = 0;
};

}  // namespace wl
