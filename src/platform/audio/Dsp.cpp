/*
 * Computes second-order filter coefficients and reworks sample buffers in place for looping and
 * level. The three filter makers share the terms from ShapeOf, and From divides by a0 so that the
 * filter need not store it.
 */
#include "platform/audio/Dsp.h"

#include <algorithm>
#include <cmath>

namespace wl::dsp {

namespace {

struct Shape {
    float w, cosw, alpha;
};

Shape ShapeOf(float hz, float q, float rate)
{
    // The frequency is held just under half the sample rate, at most 23520 Hz for a rate of 48000,
    // and the floor on q avoids dividing by zero.
    const float w = 2.f * 3.14159265f * std::clamp(hz, 1.f, rate * 0.49f) / rate;
    return {w, std::cos(w), std::sin(w) / (2.f * std::max(q, 0.05f))};
}

}  // namespace

Biquad Biquad::From(float b0, float b1, float b2, float a0, float a1, float a2)
{
    Biquad f;
    f.b0_ = b0 / a0;
    f.b1_ = b1 / a0;
    f.b2_ = b2 / a0;
    f.a1_ = a1 / a0;
    f.a2_ = a2 / a0;
    return f;
}

Biquad Biquad::LowPass(float hz, float q, float rate)
{
    const Shape s = ShapeOf(hz, q, rate);
    return From((1.f - s.cosw) / 2.f, 1.f - s.cosw, (1.f - s.cosw) / 2.f, 1.f + s.alpha, -2.f * s.cosw, 1.f - s.alpha);
}

Biquad Biquad::HighPass(float hz, float q, float rate)
{
    const Shape s = ShapeOf(hz, q, rate);
    return From((1.f + s.cosw) / 2.f, -(1.f + s.cosw), (1.f + s.cosw) / 2.f, 1.f + s.alpha, -2.f * s.cosw, 1.f - s.alpha);
}

Biquad Biquad::BandPass(float hz, float q, float rate)
{
    const Shape s = ShapeOf(hz, q, rate);
    return From(s.alpha, 0.f, -s.alpha, 1.f + s.alpha, -2.f * s.cosw, 1.f - s.alpha);
}

void SeamlessLoop(std::vector<float>& samples, int overlap)
{
    const int total = static_cast<int>(samples.size());
    // At most half, so the blended head never reaches into the tail it reads.
    overlap = std::clamp(overlap, 0, total / 2);
    const int length = total - overlap;
    for (int i = 0; i < overlap; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(overlap);
        const size_t head = static_cast<size_t>(i), tail = static_cast<size_t>(length + i);
        // With 10 samples and an overlap of 3, samples 7 to 9 fade out over 0 to 2; the first
        // becomes old sample 7, which follows sample 6, the last one kept.
        samples[head] = samples[head] * std::sqrt(t) + samples[tail] * std::sqrt(1.f - t);
    }
    samples.resize(static_cast<size_t>(length));
}

void Normalize(std::vector<float>& samples, float peak)
{
    float most = 0.f;
    for (float s : samples) most = std::max(most, std::fabs(s));
    // Silent or empty input stays as it is, since there is no peak to divide by.
    if (most <= 0.f) return;
    const float k = peak / most;
    for (float& s : samples) s *= k;
}

float Decay(float t, float tau) { return t <= 0.f ? 1.f : std::exp(-t / std::max(tau, 1e-4f)); }

}  // namespace wl::dsp
