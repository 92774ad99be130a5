#include "platform/audio/BuiltinSounds.h"

#include "platform/audio/Dsp.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace wl {

namespace {

constexpr float Rate = static_cast<float>(AudioClip::SynthRate);
constexpr float TwoPi = 6.28318531f;

using dsp::Biquad;
using dsp::Decay;
using dsp::Noise;

int Frames(float seconds) { return static_cast<int>(std::lround(seconds * Rate)); }

// Renders `seconds` of sound from a function of time.
std::vector<float> Render(float seconds, const std::function<float(float)>& at)
{
    std::vector<float> out(static_cast<size_t>(Frames(seconds)));
    for (size_t i = 0; i < out.size(); ++i) out[i] = at(static_cast<float>(i) / Rate);
    return out;
}

// The frames a looping sound keeps once SeamlessLoop has folded its overlap into the start.
int LoopFrames(float length, float overlap)
{
    const int total = Frames(length + overlap);
    return total - std::clamp(Frames(overlap), 0, total / 2);
}

std::vector<float> Normalized(std::vector<float> samples, float peak)
{
    dsp::Normalize(samples, peak);
    return samples;
}

// A built-in sound: its name, its length in frames and how it is made. Each is made
// from nothing but its own recipe, so the sounds can be made in any order, or never.
struct Recipe {
    std::string name;
    int frames;
    std::function<std::vector<float>()> make;
};

// Linear attack, then the rest of the sound; keeps clicks off the starts.
float Attack(float t, float seconds) { return t < seconds ? t / seconds : 1.f; }
// Fades the last `seconds` before `length` to silence.
float Tail(float t, float length, float seconds) { return std::clamp((length - t) / seconds, 0.f, 1.f); }

float SoftClip(float x, float drive) { return std::tanh(x * drive) / std::tanh(drive); }

// Countdown beeps: a bright tone with a quick decay.
Recipe Beep()
{
    const float f = 880.f, length = 0.15f;
    return {"beep", Frames(length), [=] {
        return Normalized(Render(length, [=](float t) {
            const float tone = std::sin(TwoPi * f * t) + 0.3f * std::sin(TwoPi * 2.f * f * t) + 0.1f * std::sin(TwoPi * 3.f * f * t);
            return tone * Attack(t, 0.004f) * (0.4f + 0.6f * Decay(t, 0.08f)) * Tail(t, length, 0.03f);
        }), 0.7f);
    }};
}

Recipe Go()
{
    const float length = 0.6f;
    return {"go", Frames(length), [=] {
        return Normalized(Render(length, [=](float t) {
            const float vibrato = 1.f + 0.004f * std::sin(TwoPi * 6.f * t);
            float x = 0.f;
            for (float f : {1320.f, 1760.f * 0.999f, 660.f})
                x += std::sin(TwoPi * f * vibrato * t) + 0.25f * std::sin(TwoPi * 2.f * f * t);
            return x * Attack(t, 0.005f) * Decay(t, 0.3f) * Tail(t, length, 0.1f);
        }), 0.8f);
    }};
}

Recipe Click()
{
    const float length = 0.04f;
    return {"click", Frames(length), [=] {
        Noise noise(5);
        Biquad band = Biquad::BandPass(3200.f, 1.5f, Rate);
        return Normalized(Render(length, [&](float t) {
            return (band.Process(noise.Next()) * 2.f + 0.6f * std::sin(TwoPi * 1800.f * t)) * Decay(t, 0.006f) * Tail(t, length, 0.01f);
        }), 0.45f);
    }};
}

// An impact with a body: a low thump falling in pitch, a crunch of band-passed
// noise and a short metallic ring.
Recipe Impact(const std::string& name, float thumpHz, float crunchHz, float ringHz, uint32_t seed)
{
    const float length = 0.6f;
    return {name, Frames(length), [=] {
        Noise noise(seed);
        Biquad crunch = Biquad::BandPass(crunchHz, 0.8f, Rate);
        Biquad tick = Biquad::HighPass(3000.f, 0.7f, Rate);
        float phase = 0.f;
        return Normalized(Render(length, [&](float t) {
            const float f = thumpHz * (0.5f + 0.5f * Decay(t, 0.08f));
            phase += TwoPi * f / Rate;
            const float thump = std::sin(phase) * Decay(t, 0.12f);
            const float n = noise.Next();
            const float body = crunch.Process(n) * 2.5f * Decay(t, 0.06f) + tick.Process(n) * Decay(t, 0.008f);
            float ring = 0.f;
            for (float k : {1.f, 2.27f, 3.69f}) ring += std::sin(TwoPi * ringHz * k * t) / k;
            const float x = thump + 0.8f * body + 0.12f * ring * Decay(t, 0.15f);
            return SoftClip(x * Attack(t, 0.001f) * Tail(t, length, 0.05f), 1.5f);
        }), 0.95f);
    }};
}

Recipe Scrape()
{
    const float length = 0.7f;
    return {"scrape", Frames(length), [=] {
        Noise noise(41), grain(43);
        Biquad high = Biquad::BandPass(2600.f, 1.2f, Rate), low = Biquad::BandPass(700.f, 1.f, Rate);
        Biquad grainShape = Biquad::LowPass(35.f, 0.7f, Rate);
        return Normalized(Render(length, [&](float t) {
            const float n = noise.Next();
            const float rough = 0.5f + std::min(1.5f, std::fabs(grainShape.Process(grain.Next())) * 12.f);
            return (high.Process(n) + 0.7f * low.Process(n)) * rough * Attack(t, 0.02f) * Tail(t, length, 0.08f);
        }), 0.6f);
    }};
}

Recipe Explosion()
{
    const float length = 1.6f;
    return {"explosion", Frames(length), [=] {
        Noise noise(53), crackle(59);
        float phase = 0.f;
        Biquad shape = Biquad::LowPass(3000.f, 0.7f, Rate);
        int frame = 0;
        return Normalized(Render(length, [&](float t) {
            const float f = 25.f + 35.f * Decay(t, 0.2f);
            phase += TwoPi * f / Rate;
            if (frame++ % 64 == 0) shape = Biquad::LowPass(200.f + 2800.f * Decay(t, 0.35f), 0.7f, Rate);
            const float rumble = shape.Process(noise.Next()) * 1.6f * Decay(t, 0.5f);
            const float pop = crackle.Next() > 0.995f ? crackle.Next() * Decay(t, 0.6f) : 0.f;
            return SoftClip((std::sin(phase) * Decay(t, 0.3f) + rumble + pop) * Attack(t, 0.002f) * Tail(t, length, 0.3f), 1.3f);
        }), 0.95f);
    }};
}

// The boost: a jet-like rush of noise over a low rumble, looping.
Recipe Boost()
{
    const float length = 1.2f, overlap = 0.1f;
    return {"boost", LoopFrames(length, overlap), [=] {
        Noise noise(61);
        Biquad rush = Biquad::BandPass(1800.f, 0.7f, Rate), rumble = Biquad::LowPass(220.f, 0.8f, Rate),
               hiss = Biquad::HighPass(5000.f, 0.7f, Rate);
        std::vector<float> s = Render(length + overlap, [&](float t) {
            const float n = noise.Next();
            const float swell = 1.f + 0.2f * std::sin(TwoPi * (5.f / length) * t);
            return (rush.Process(n) * swell + 1.2f * rumble.Process(n) + 0.3f * hiss.Process(n));
        });
        dsp::SeamlessLoop(s, Frames(overlap));
        return Normalized(std::move(s), 0.6f);
    }};
}

// Tyre squeal: a wavering tone around 900 Hz over band-passed hiss, looping. The
// waver uses whole-hertz rates so one second repeats exactly.
Recipe Squeal()
{
    const float length = 1.f, overlap = 0.05f;
    return {"skid", LoopFrames(length, overlap), [=] {
        Noise noise(67);
        Biquad band = Biquad::BandPass(1200.f, 2.f, Rate);
        std::vector<float> s = Render(length + overlap, [&](float t) {
            float x = 0.f;
            for (auto [k, a] : {std::pair{1.f, 1.f}, {2.f, 0.35f}, {3.1f, 0.15f}}) {
                // phase of k x (900 + 60 sin 3 Hz + 25 sin 7 Hz), integrated
                const float phase = k * (900.f * t - 60.f / (TwoPi * 3.f) * std::cos(TwoPi * 3.f * t) -
                                         25.f / (TwoPi * 7.f) * std::cos(TwoPi * 7.f * t));
                x += a * std::sin(TwoPi * phase);
            }
            return x + 1.5f * band.Process(noise.Next());
        });
        dsp::SeamlessLoop(s, Frames(overlap));
        return Normalized(std::move(s), 0.6f);
    }};
}

struct EngineRecipe {
    const EngineVoice* voice;
    float tilt;       // harmonic roll-off exponent
    float lope;       // level of the half orders (a V8's uneven beat)
    float formantHz;  // resonance of the exhaust
};

// One pitched engine layer: harmonics of the firing frequency (with half orders
// for a lope) shaped by a resonance, lightly saturated, with a slow roughness.
// A second of whole-hertz components, so the clip loops exactly.
std::vector<float> EngineLayerSamples(const EngineRecipe& r, float baseHz, float brighter)
{
    const float f0 = 2.f * std::round(baseHz / 2.f);
    struct Partial {
        float hz, amp, phase;
    };
    std::vector<Partial> partials;
    Noise phases(static_cast<uint32_t>(f0 * 7.f + r.formantHz));
    const float tilt = r.tilt - brighter;
    for (int k = 1; static_cast<float>(k) * f0 < 7000.f; ++k) {
        for (float order : {static_cast<float>(k), static_cast<float>(k) - 0.5f}) {
            const bool half = order != static_cast<float>(k);
            if (half && r.lope <= 0.f) continue;
            const float hz = order * f0;
            const float d = (hz - r.formantHz) / (r.formantHz * 0.6f);
            float amp = std::pow(order, -tilt) * (1.f + 1.5f * std::exp(-d * d));
            if (half) amp *= r.lope;
            partials.push_back({hz, amp, phases.Next() * 3.14159265f});
        }
    }
    // Everything repeats every two firing periods: one table of that, read around.
    constexpr int TableSize = 4096;
    std::vector<float> table(TableSize);
    for (int i = 0; i < TableSize; ++i) {
        const float u = static_cast<float>(i) / TableSize * 2.f / f0;  // s into the cycle
        for (const Partial& p : partials) table[static_cast<size_t>(i)] += p.amp * std::sin(TwoPi * p.hz * u + p.phase);
    }
    std::vector<float> s = Render(1.f, [&](float t) {
        const float cycle = t * f0 * 0.5f;
        const float at = (cycle - std::floor(cycle)) * TableSize;
        const int i0 = static_cast<int>(at) % TableSize, i1 = (i0 + 1) % TableSize;
        const float x = table[static_cast<size_t>(i0)] + (table[static_cast<size_t>(i1)] - table[static_cast<size_t>(i0)]) * (at - std::floor(at));
        return x * (1.f + 0.12f * std::sin(TwoPi * 5.f * t) + 0.08f * std::sin(TwoPi * 11.f * t + 1.f));
    });
    dsp::Normalize(s, 1.f);
    for (float& x : s) x = SoftClip(x, 1.8f);
    return Normalized(std::move(s), 0.8f);
}

Recipe EngineLayer(const std::string& name, const EngineRecipe& r, float baseHz, float brighter)
{
    return {name, Frames(1.f), [&r, baseHz, brighter] { return EngineLayerSamples(r, baseHz, brighter); }};
}

// Intake and exhaust roar under load: band-passed noise over a low rumble, looping.
Recipe EngineLoad()
{
    const float length = 1.5f, overlap = 0.1f;
    return {"engine_load", LoopFrames(length, overlap), [=] {
        Noise noise(71);
        Biquad roar = Biquad::BandPass(450.f, 0.6f, Rate), rumble = Biquad::LowPass(150.f, 0.7f, Rate);
        std::vector<float> s = Render(length + overlap, [&](float) {
            const float n = noise.Next();
            return roar.Process(n) + 1.5f * rumble.Process(n);
        });
        dsp::SeamlessLoop(s, Frames(overlap));
        return Normalized(std::move(s), 0.7f);
    }};
}

// A brassy note: harmonics falling off as 1/k, brighter at the start.
float Brass(float hz, float t)
{
    float x = 0.f;
    const float bright = 0.35f + 0.65f * Decay(t, 0.25f);
    for (int k = 1; k <= 8; ++k) x += std::sin(TwoPi * hz * static_cast<float>(k) * t) * std::pow(bright, static_cast<float>(k - 1)) / static_cast<float>(k);
    return x;
}

struct Note {
    float start, hz, length;  // s, Hz, s
};

Recipe Sting(const std::string& name, const std::vector<Note>& notes, float length)
{
    return {name, Frames(length), [=] {
        return Normalized(Render(length, [&](float t) {
            float x = 0.f;
            for (const Note& n : notes) {
                const float u = t - n.start;
                if (u < 0.f || u > n.length) continue;
                x += Brass(n.hz, u) * Attack(u, 0.01f) * Tail(u, n.length, 0.08f);
            }
            return SoftClip(x * 0.5f, 1.2f) * Tail(t, length, 0.2f);
        }), 0.8f);
    }};
}

Recipe FanfareWin()
{
    // C5 E5 G5, then a held C major chord.
    return Sting("fanfare_win",
                 {{0.f, 523.25f, 0.16f}, {0.15f, 659.25f, 0.16f}, {0.3f, 783.99f, 0.16f}, {0.45f, 1046.5f, 1.1f},
                  {0.45f, 783.99f, 1.1f}, {0.45f, 659.25f, 1.1f}, {0.45f, 261.63f, 1.1f}},
                 1.7f);
}

Recipe FanfareLose()
{
    // Falling G4 F#4 F4, down to a long E4 over a low E.
    return Sting("fanfare_lose",
                 {{0.f, 392.f, 0.3f}, {0.32f, 369.99f, 0.3f}, {0.64f, 349.23f, 0.3f}, {0.96f, 329.63f, 1.f},
                  {0.96f, 164.81f, 1.f}},
                 2.1f);
}

float Geometric(float a, float b) { return std::sqrt(a * b); }

EngineVoice Voice(std::string_view name, float idle, float top)
{
    const float lowTop = idle + (top - idle) * EngineVoice::LowTop;
    const float highBottom = idle + (top - idle) * EngineVoice::HighBottom;
    return {name, idle, top, Geometric(idle, lowTop), Geometric(highBottom, top)};
}

}  // namespace

const EngineVoice& LightEngine()
{
    static const EngineVoice voice = Voice("engine_light", 34.f, 240.f);
    return voice;
}

const EngineVoice& MuscleEngine()
{
    static const EngineVoice voice = Voice("engine_muscle", 26.f, 190.f);
    return voice;
}

const EngineVoice& HeavyEngine()
{
    static const EngineVoice voice = Voice("engine_heavy", 20.f, 130.f);
    return voice;
}

std::vector<AudioClipPtr> MakeBuiltinSounds()
{
    static const EngineRecipe engines[] = {{&LightEngine(), 0.8f, 0.f, 1400.f},
                                           {&MuscleEngine(), 1.05f, 0.45f, 600.f},
                                           {&HeavyEngine(), 1.25f, 0.3f, 350.f}};
    std::vector<Recipe> recipes{Beep(),
                                Go(),
                                Click(),
                                Impact("impact1", 85.f, 1100.f, 520.f, 11),
                                Impact("impact2", 65.f, 800.f, 410.f, 23),
                                Impact("impact3", 110.f, 1500.f, 690.f, 37),
                                Scrape(),
                                Explosion(),
                                Boost(),
                                Squeal(),
                                EngineLoad(),
                                FanfareWin(),
                                FanfareLose()};
    for (const EngineRecipe& r : engines) {
        const std::string prefix(r.voice->name);
        recipes.push_back(EngineLayer(prefix + "_low", r, r.voice->lowBaseHz, 0.f));
        recipes.push_back(EngineLayer(prefix + "_high", r, r.voice->highBaseHz, 0.25f));
    }
    recipes.push_back(EngineLayer("engine", engines[1], MuscleEngine().lowBaseHz, 0.f));

    std::vector<AudioClipPtr> out;
    for (Recipe& r : recipes)
        out.push_back(AudioClip::MadeOnFirstUse(r.name, r.frames, AudioClip::SynthRate, 1, std::move(r.make)));
    return out;
}

}  // namespace wl
