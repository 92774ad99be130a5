#pragma once
#include <cstdint>
#include <memory>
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

    const std::string& name() const { return name_; }
    float length() const;          // s
    int frequency() const { return frequency_; }   // Hz
    int channels() const { return channels_; }
    int sampleFrames() const;      // samples per channel
    const std::vector<float>& samples() const { return samples_; }
    // The description it was made from, for synthesised clips.
    const std::optional<SynthSound>& synth() const { return synth_; }

private:
    AudioClip(std::string name, std::vector<float> samples, int frequency, int channels);
    std::string name_;
    std::vector<float> samples_;
    int frequency_;
    int channels_;
    std::optional<SynthSound> synth_;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace wl
