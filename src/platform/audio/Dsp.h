#pragma once
#include <cstdint>
#include <vector>

namespace wl::dsp {

// White noise in -1..1 from a seed (the same seed, the same noise).
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    float Next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.f;
    }

private:
    uint32_t state_;
};

// A second-order filter (the audio-EQ-cookbook shapes).
class Biquad {
public:
    static Biquad LowPass(float hz, float q, float rate);
    static Biquad HighPass(float hz, float q, float rate);
    static Biquad BandPass(float hz, float q, float rate);  // 0 dB at the centre
    float Process(float x)
    {
        const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    // Coefficients as the cookbook gives them, normalised by a0.
    static Biquad From(float b0, float b1, float b2, float a0, float a1, float a2);
    float b0_ = 1.f, b1_ = 0.f, b2_ = 0.f, a1_ = 0.f, a2_ = 0.f;
    float x1_ = 0.f, x2_ = 0.f, y1_ = 0.f, y2_ = 0.f;
};

// Makes a sound rendered `overlap` frames longer than wanted loop without a seam:
// its tail is crossfaded into its head, and it ends up `overlap` frames shorter.
void SeamlessLoop(std::vector<float>& samples, int overlap);
// Scales so the largest sample is `peak`.
void Normalize(std::vector<float>& samples, float peak);
// Exponential decay from 1 with time constant `tau` s, at time t s.
float Decay(float t, float tau);

}  // namespace wl::dsp
