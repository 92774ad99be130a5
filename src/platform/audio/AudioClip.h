#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace wl {

// How to make a sound from nothing: a wave whose pitch slides from `frequency` to
// `endFrequency`, shaped by a linear attack and release. The built-in clips are
// made this way, so the game makes sound with no sound files.
struct SynthSound {
    enum class Wave { Sine, Square, Triangle, Saw, Noise };
    Wave wave = Wave::Sine;
    float frequency = 440.f;     // Hz at the start
    float endFrequency = 0.f;    // Hz at the end; 0 keeps `frequency`
    float duration = 0.2f;       // s
    float volume = 0.8f;         // 0..1
    float attack = 0.005f;       // s
    float release = 0.05f;       // s
    uint32_t seed = 1;           // noise seed
};

// A sound asset: mono or interleaved multi-channel samples in -1..1 at a sample
// rate. Shared by every source that plays it (hold it in a shared_ptr).
class AudioClip {
public:
    static constexpr int SynthRate = 22050;  // Hz, sample rate of synthesised clips

    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples, int frequency,
                                                  int channels = 1);
    static std::shared_ptr<AudioClip> Synthesised(std::string name, const SynthSound& sound);
    // A clip of `frames` frames whose samples `make` gives the first time anyone asks
    // for them (from any thread): a run that plays nothing nobody hears never makes them.
    static std::shared_ptr<AudioClip> MadeOnFirstUse(std::string name, int frames, int frequency, int channels,
                                                     std::function<std::vector<float>()> make);
    // Makes the samples of every clip not made yet, side by side.
    static void MakeNow(const std::vector<std::shared_ptr<AudioClip>>& clips);
    // The same on a few worker threads, returning at once: a clip asked for before
    // its turn is made by whoever asks (or waited for, if a worker is at it). The
    // workers finish before the process exits.
    static void MakeInBackground(const std::vector<std::shared_ptr<AudioClip>>& clips);

    const std::string& name() const { return name_; }
    float length() const;          // s
    int frequency() const { return frequency_; }   // Hz
    int channels() const { return channels_; }
    int sampleFrames() const { return frames_; }   // samples per channel
    const std::vector<float>& samples() const;     // made first if need be
    bool made() const;                             // whether samples() is at hand without making
    // The description it was made from, for synthesised clips.
    const std::optional<SynthSound>& synth() const { return synth_; }

private:
    AudioClip(std::string name, std::vector<float> samples, int frequency, int channels);
    std::string name_;
    mutable std::vector<float> samples_;
    int frequency_;
    int channels_;
    int frames_;
    mutable std::function<std::vector<float>()> make_;  // empty once made
    mutable std::once_flag madeOnce_;
    mutable std::atomic<bool> pending_{false};  // samples still to make
    std::optional<SynthSound> synth_;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace wl
