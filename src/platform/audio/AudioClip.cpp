#include "platform/audio/AudioClip.h"

#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace wl {

namespace {

float WaveAt(SynthSound::Wave wave, double phase, uint32_t& noise)
{
    const double frac = phase - std::floor(phase);
    switch (wave) {
    case SynthSound::Wave::Sine: return static_cast<float>(std::sin(2.0 * math::Pi * frac));
    case SynthSound::Wave::Square: return frac < 0.5 ? 1.f : -1.f;
    case SynthSound::Wave::Triangle: return static_cast<float>(frac < 0.5 ? 4.0 * frac - 1.0 : 3.0 - 4.0 * frac);
    case SynthSound::Wave::Saw: return static_cast<float>(2.0 * frac - 1.0);
    case SynthSound::Wave::Noise:
        noise = noise * 1664525u + 1013904223u;
        return static_cast<float>(noise >> 8) / static_cast<float>(1u << 23) - 1.f;
    }
    return 0.f;
}

std::vector<float> Render(const SynthSound& s)
{
    const int frames = std::max(0, static_cast<int>(std::lround(std::max(0.f, s.duration) * AudioClip::SynthRate)));
    std::vector<float> out(static_cast<size_t>(frames));
    const double end = s.endFrequency > 0.f ? s.endFrequency : s.frequency;
    uint32_t noise = s.seed ? s.seed : 1u;
    double phase = 0.0;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / AudioClip::SynthRate;  // s
        const double along = frames > 1 ? static_cast<double>(i) / (frames - 1) : 0.0;
        const double freq = s.frequency + (end - s.frequency) * along;  // Hz
        float envelope = 1.f;
        if (s.attack > 0.f && t < s.attack) envelope = static_cast<float>(t / s.attack);
        const double left = s.duration - t;
        if (s.release > 0.f && left < s.release) envelope = std::min(envelope, static_cast<float>(left / s.release));
        out[static_cast<size_t>(i)] = WaveAt(s.wave, phase, noise) * envelope * math::Clamp01(s.volume);
        phase += freq / AudioClip::SynthRate;
    }
    return out;
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int frequency, int channels)
    : name_(std::move(name)), samples_(std::move(samples)), frequency_(std::max(1, frequency)), channels_(std::max(1, channels))
{
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples, int frequency, int channels)
{
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(samples), frequency, channels));
}

std::shared_ptr<AudioClip> AudioClip::Synthesised(std::string name, const SynthSound& sound)
{
    auto clip = FromSamples(std::move(name), Render(sound), SynthRate, 1);
    clip->synth_ = sound;
    return clip;
}

int AudioClip::sampleFrames() const { return static_cast<int>(samples_.size() / static_cast<size_t>(channels_)); }

float AudioClip::length() const { return static_cast<float>(sampleFrames()) / static_cast<float>(frequency_); }

}  // namespace wl
