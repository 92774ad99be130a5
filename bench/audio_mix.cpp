// The sound output's costs: the master limiter over a second of a loud mix, and
// starting and stopping voices on the mixer (what a busy race does every frame).
#include "platform/audio/AudioClips.h"
#include "platform/audio/MasterLimiter.h"
#include "platform/audio/SdlMixerBackend.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace wl;

static void LimitOneSecondOfStereo(benchmark::State& state)
{
    constexpr int rate = 44100;
    std::vector<float> mix(static_cast<size_t>(rate) * 2);
    for (size_t i = 0; i < mix.size(); ++i) mix[i] = 1.8f * std::sin(static_cast<float>(i) * 0.031f);
    MasterLimiter limiter(rate);
    for (auto _ : state) {
        std::vector<float> block = mix;
        limiter.Process(block.data(), rate, 2);
        benchmark::DoNotOptimize(block.data());
    }
}
BENCHMARK(LimitOneSecondOfStereo)->Unit(benchmark::kMicrosecond);

static void StartAndStopVoices(benchmark::State& state)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string error;
    auto out = SdlMixerBackend::Open(&error);
    if (!out) {
        state.SkipWithError(error.c_str());
        return;
    }
    const auto names = AudioClips::names();
    for (auto _ : state)
        for (const std::string& name : names) {
            VoiceParams p;
            p.pitch = 1.3f;
            p.placed = true;
            p.angle = 270.f;
            out->Stop(out->Play(AudioClips::Get(name), p));
        }
    state.counters["voices"] = static_cast<double>(names.size());
}
BENCHMARK(StartAndStopVoices)->Unit(benchmark::kMicrosecond);
