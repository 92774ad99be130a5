// A whole race simulated headless: track 1 with seven opponents and the player's car
// on autopilot, from the start control through the countdown and 60 s of racing
// (3150 frames of 0.02 s). Reports how many times faster than real time it runs on
// one core ("x_realtime") and the process's peak resident memory.
#include "platform/audio/AudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/render/Screen.h"
#include "platform/ui/UISystem.h"
#include "flags/StaticVars.h"
#include "scenes/TrackScene.h"
#include "vehicles/CarController.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

using namespace wl;

namespace {

constexpr double kSimulated = 3.0 + 60.0;  // s of game time: countdown, then the race clock
constexpr int kFrames = static_cast<int>(kSimulated / 0.02 + 0.5);


// The timed part, on its own so a profiler can be pointed at it
// (valgrind --tool=callgrind --toggle-collect='*SimulateRace*').
[[gnu::noinline]] void SimulateRace(Scene& scene)
{
    for (int i = 0; i < kFrames; ++i) scene.Frame(0.02);
}

}  // namespace

static void RaceSixtySecondsSevenOpponents(benchmark::State& state)
{
    const char* dataFolder = "wreckline-bench-race-sim";
    const auto data = bench::UseBuiltGame(dataFolder);
    const TrackDefinition track = LoadTrackById(1);
    TrackSceneOptions options;
    options.opponents = 7;
    options.autopilot = true;

    int completed = 0, destroyed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto race = std::make_unique<EngineScope>();  // each race starts the game afresh
        bench::UseBuiltGame(dataFolder);
        AudioBackend::Install(std::make_unique<SilentAudioBackend>(false));  // as a headless run: nobody listens
        Screen::SetSeen(false);                                              // nor watches
        Random::InitState(static_cast<uint32_t>(state.iterations() + 1));
        auto scene = std::make_unique<Scene>("Track1");
        const TrackScene built = BuildTrackScene(*scene, track, options);
        scene->Frame(0.02);
        UIOf(*scene).Click("BtnStart");
        state.ResumeTiming();

        SimulateRace(*scene);

        state.PauseTiming();
        completed += StaticVars::RaceComplete ? 1 : 0;
        for (GameObject* car : built.opponentCars) destroyed += car->GetComponent<CarController>()->destroyed ? 1 : 0;
        scene.reset();
        race.reset();
        state.ResumeTiming();
    }
    state.counters["x_realtime"] = benchmark::Counter(kSimulated, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_rss_MB"] = bench::PeakResidentMegabytes();
    state.counters["completed"] = benchmark::Counter(completed, benchmark::Counter::kAvgIterations);
    state.counters["opponents_destroyed"] = benchmark::Counter(destroyed, benchmark::Counter::kAvgIterations);
    std::filesystem::remove_all(data);
}
BENCHMARK(RaceSixtySecondsSevenOpponents)->Unit(benchmark::kMillisecond)->Iterations(5);
