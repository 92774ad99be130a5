#pragma once

namespace wl {

// The master bus's dynamics, run on the final mix: a soft-knee compressor that
// evens out a busy mix, then a peak limiter with instant attack, so no output
// sample goes past `ceiling` however many sounds pile up. Runs on the audio thread.
class MasterLimiter {
public:
    struct Settings {
        float threshold = -12.f;  // dBFS where the compressor starts
        float ratio = 3.f;        // input dB over threshold per output dB
        float knee = 8.f;         // dB, width of the soft knee around the threshold
        float attack = 0.005f;    // s, compressor
        float release = 0.15f;    // s, compressor
        float ceiling = 0.9f;     // linear peak the limiter never lets through (-0.9 dBFS)
        float limiterRelease = 0.08f;  // s
    };

    explicit MasterLimiter(int sampleRate = 44100) : MasterLimiter(sampleRate, Settings{}) {}
    MasterLimiter(int sampleRate, const Settings& settings);

    // Processes interleaved float frames in place.
    void Process(float* samples, int frames, int channels);

    // The compressor's gain for a steady level (dB in -> dB of gain), for tests.
    float CompressorGainDb(float levelDb) const;
    // Deepest gain reduction applied so far, dB (0 or negative).
    float deepestReductionDb() const { return deepestDb_; }

private:
    Settings s_;
    float attackCoeff_, releaseCoeff_, limiterReleaseCoeff_;
    float envelopeDb_ = -120.f;  // compressor's level follower
    float limiterGain_ = 1.f;
    float deepestDb_ = 0.f;
};

}  // namespace wl
