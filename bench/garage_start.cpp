// The game's start in a real window, as a player sees it: the time from launching
// `wreckline` to the garage's first presented frame (the swap that shows it has
// returned), measured on the whole process with the present probe. The boot scene
// is never drawn (it hands over to the garage in its first frame), so the first
// presented frame is the garage's. Needs a display; under Xvfb:
//   xvfb-run -s '-screen 0 1280x720x24' build/default/bench/garage_start
// With WRECKLINE_VS=/path/to/other/wreckline the other build runs in turn with this
// one, and its figures (base_*) and the ratio stand beside ours. Cases:
//   Later/0   a later start: the data folder exists (the player's usual start)
//   First/0   a first start: a new data folder, the databases placed in it
//   ColdShaderCache/0  a later start with Mesa's shader cache empty (the first start
//             after installing or updating the driver: every shader compiled)
// Counters (read the _median lines): first_frame_ms, second_frame_ms (the frame
// after it) and, with WRECKLINE_VS, base_first_frame_ms, base_second_frame_ms and
// first_frame_ratio (ours / base, per repetition).
#include "support/GameProcess.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace wl;

namespace {

enum class Case { Later, First, ColdShaderCache };

void GarageFirstFrame(benchmark::State& state, Case c)
{
    if (!bench::CanOpenWindows(state)) return;
    static std::map<Case, int> repetitions;
    const int repetition = repetitions[c]++;
    const auto root = std::filesystem::temp_directory_path() / "wreckline-bench-garage-start";
    std::map<bool, bench::GameRun> runs;  // by "is the other build"
    for (auto _ : state) {
        for (const auto& [versus, game] : bench::GamesInTurn(repetition)) {
            const auto data = root / (versus ? "vs" : "this");
            const auto shaders = root / "shader-cache";
            std::vector<std::string> env;
            if (c == Case::First) std::filesystem::remove_all(data);
            if (c == Case::ColdShaderCache) {
                std::filesystem::remove_all(shaders);
                env.push_back("MESA_SHADER_CACHE_DIR=" + shaders.string());
            }
            if (c != Case::First && !std::filesystem::exists(data))
                bench::RunGame(game, {"--data-dir", data.string(), "--frames", "2"}, env);  // makes the folder
            if (c == Case::ColdShaderCache) std::filesystem::remove_all(shaders);
            auto run = bench::RunGame(game, {"--data-dir", data.string(), "--frames", "3"}, env);
            if (run.exitCode != 0 || run.presents.size() < 2) {
                state.SkipWithError(("the game didn't present its frames: " + game.string()).c_str());
                return;
            }
            runs[versus] = std::move(run);
        }
        state.SetIterationTime(runs[false].presents[0].returned);
    }
    const auto& mine = runs[false].presents;
    state.counters["first_frame_ms"] = 1000.0 * mine[0].returned;
    state.counters["second_frame_ms"] = 1000.0 * mine[1].returned;
    if (runs.count(true)) {
        const auto& base = runs[true].presents;
        state.counters["base_first_frame_ms"] = 1000.0 * base[0].returned;
        state.counters["base_second_frame_ms"] = 1000.0 * base[1].returned;
        state.counters["first_frame_ratio"] = mine[0].returned / base[0].returned;
    }
}

}  // namespace

BENCHMARK_CAPTURE(GarageFirstFrame, Later, Case::Later)
    ->UseManualTime()->Iterations(1)->Repetitions(7)->ReportAggregatesOnly()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GarageFirstFrame, First, Case::First)
    ->UseManualTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GarageFirstFrame, ColdShaderCache, Case::ColdShaderCache)
    ->UseManualTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly()->Unit(benchmark::kMillisecond);
