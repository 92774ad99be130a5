// The start-up of a headless race, as `wreckline --headless --race 1 --opponents 7
// --autopilot` goes through it after the process has loaded: a fresh engine context
// and data folder, the boot (the database placed and its results trimmed), the race
// scene built and its first frames, up to the start control's click. "Cold" is a
// process's first race (nothing made yet: this is a single headless run's start);
// "Warm" a later one, as for every race of a batch but the first (the track's
// surfaces are made already, the databases kept in memory). Reports milliseconds of wall time and peak memory.
#include "data/VolumeOptions.h"
#include "platform/audio/AudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "platform/physics/Physics.h"
#include "platform/render/Screen.h"
#include "scenes/SceneList.h"
#include "scenes/TrackSceneRace.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

using namespace wl;

namespace {

// One race set up to its start and given up there; a batch race's data folder is
// scratch and its shapes are built on its own thread.
void StartRace(const std::filesystem::path& data, bool scratch)
{
    EngineScope engine;
    Paths::SetApplicationDataPath(Paths::ExecutableFolder().parent_path() / "src/app");
    std::filesystem::remove_all(data);
    Paths::SetPersistentDataPath(data);
    Paths::SetPersistentDataScratch(scratch);
    std::filesystem::create_directories(data);
    Settings::Open(data / Settings::kFileName);
    VolumeOptions::Apply();
    AudioBackend::Install(std::make_unique<SilentAudioBackend>(false));
    Screen::SetSeen(false);
    if (scratch) Physics::SetShapeBuildThreads(1);  // as a batch's races
    Random::InitState(1);
    RegisterAllScenes();
    RaceSetup setup;
    setup.trackId = 1;
    setup.opponents = 7;
    setup.autopilot = true;
    setup.seed = 1;
    setup.maxGameTime = 0.0;  // stop at the start
    RunTrackRace(setup);
}

void Start(benchmark::State& state, bool warm)
{
    const auto data = std::filesystem::temp_directory_path() / "wreckline-bench-race-start";
    if (warm) StartRace(data, warm);
    for (auto _ : state) StartRace(data, warm);
    state.counters["peak_rss_MB"] = bench::PeakResidentMegabytes();
    std::filesystem::remove_all(data);
}

}  // namespace

static void RaceStartCold(benchmark::State& state) { Start(state, false); }
static void RaceStartWarm(benchmark::State& state) { Start(state, true); }
// Cold first: it must find nothing made yet.
BENCHMARK(RaceStartCold)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(RaceStartWarm)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
