/*
 * Derives one gain per frame from its loudest channel and applies it to every channel, which keeps
 * the balance between them. The peak feeds a smoothed dB envelope, the envelope sets the
 * compressor gain, and the limiter then cuts whatever would still pass the ceiling. Envelope and
 * limiter gain carry over between calls, so consecutive blocks join without a jump.
 */
#include "platform/audio/MasterLimiter.h"

#include <algorithm>
#include <cmath>

namespace wl {

namespace {

// Share of the old value kept per frame: after `seconds`, about 37 % of a step remains. Zero or
// less gives 0, so the follower jumps at once.
float Coefficient(float seconds, int rate) { return seconds > 0.f ? std::exp(-1.f / (seconds * static_cast<float>(rate))) : 0.f; }

float ToDb(float linear) { return 20.f * std::log10(std::max(linear, 1e-6f)); }

}  // namespace

MasterLimiter::MasterLimiter(int sampleRate, const Settings& settings)
    : s_(settings),
      attackCoeff_(Coefficient(settings.attack, sampleRate)),
      releaseCoeff_(Coefficient(settings.release, sampleRate)),
      limiterReleaseCoeff_(Coefficient(settings.limiterRelease, sampleRate))
{
}

float MasterLimiter::CompressorGainDb(float levelDb) const
{
    const float over = levelDb - s_.threshold;
    const float slope = 1.f / s_.ratio - 1.f;  // dB of gain per dB over
    if (2.f * over <= -s_.knee) return 0.f;
    if (2.f * over >= s_.knee) return slope * over;
    const float into = over + s_.knee / 2.f;  // quadratic knee
    // With the default settings, -12 dB in gives into = 4 and -0.667 * 16 / 16 = -0.67 dB. A zero
    // knee returns above, so this never divides by it.
    return slope * into * into / (2.f * s_.knee);
}

void MasterLimiter::Process(float* samples, int frames, int channels)
{
    for (int f = 0; f < frames; ++f) {
        float* frame = samples + static_cast<size_t>(f) * static_cast<size_t>(channels);
        float peak = 0.f;
        for (int c = 0; c < channels; ++c) {
            if (!std::isfinite(frame[c])) frame[c] = 0.f;  // one broken voice must not blow up the bus
            peak = std::max(peak, std::fabs(frame[c]));
        }
        const float levelDb = ToDb(peak);
        const float coeff = levelDb > envelopeDb_ ? attackCoeff_ : releaseCoeff_;
        envelopeDb_ = levelDb + coeff * (envelopeDb_ - levelDb);
        float gain = std::pow(10.f, CompressorGainDb(envelopeDb_) / 20.f);

        // Instant attack: the gain drops at once to what keeps this frame under the ceiling.
        const float needed = peak * gain > s_.ceiling ? s_.ceiling / (peak * gain) : 1.f;
        // The release creeps back towards 1, but never above what this frame needs.
        limiterGain_ = std::min(needed, 1.f + limiterReleaseCoeff_ * (limiterGain_ - 1.f));
        gain *= limiterGain_;
        deepestDb_ = std::min(deepestDb_, ToDb(gain));
        for (int c = 0; c < channels; ++c) frame[c] = std::clamp(frame[c] * gain, -s_.ceiling, s_.ceiling);
    }
}

}  // namespace wl
