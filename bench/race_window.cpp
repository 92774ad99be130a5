// Frames a real window presents in a race, as a player gets them: `wreckline --race T
// --opponents 7 --autopilot` at 1280x720 as a whole process, started by a script
// (START clicked after 1 s, quit 12 s later), every swap timed by the present probe.
// The figures are over the last 8 s before the quit, when the cars are racing:
// fps (swaps a second), frame_ms_p90 (the 90th percentile of the time between swaps)
// and present_ms (the median time the swap itself takes: the picture finished and
// handed to the X server). Needs a display; under Xvfb:
//   xvfb-run -s '-screen 0 1280x720x24' build/default/bench/race_window
// With WRECKLINE_VS=/path/to/other/wreckline the other build runs in turn with this
// one (base_* figures and fps_ratio, ours / base). Dynamic/T uses the game's
// default options (dynamic resolution on); FullScale/T turns dynamic resolution off
// (3-D at 100 %). Read the _median lines.
#include "support/GameProcess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace wl;

namespace {

constexpr double kMeasured = 8.0;  // s before the quit

struct Figures {
    double fps = 0.0, frameP90 = 0.0, present = 0.0;
};

// The figures over the last kMeasured seconds of presents.
Figures Measure(const std::vector<bench::Present>& presents)
{
    Figures f;
    if (presents.size() < 3) return f;
    const double end = presents.back().returned;
    std::vector<bench::Present> window;
    for (const auto& p : presents)
        if (p.returned >= end - kMeasured) window.push_back(p);
    if (window.size() < 3) return f;
    std::vector<double> gaps, swaps;
    for (size_t i = 1; i < window.size(); ++i) gaps.push_back(window[i].returned - window[i - 1].returned);
    for (const auto& p : window) swaps.push_back(p.returned - p.called);
    std::sort(gaps.begin(), gaps.end());
    f.fps = static_cast<double>(window.size() - 1) / (window.back().returned - window.front().returned);
    f.frameP90 = gaps[std::min(gaps.size() - 1, gaps.size() * 9 / 10)];
    f.present = bench::Median(swaps);
    return f;
}

void RaceWindow(benchmark::State& state, bool dynamic)
{
    if (!bench::CanOpenWindows(state)) return;
    const int track = static_cast<int>(state.range(0));
    static std::map<std::pair<bool, int>, int> repetitions;
    const int repetition = repetitions[{dynamic, track}]++;
    const auto root = std::filesystem::temp_directory_path() / "wreckline-bench-race-window";
    std::filesystem::create_directories(root);
    const auto script = root / "race.script";
    std::ofstream(script) << "wait 1\nclick BtnStart\nwait 12\nquit\n";
    std::map<bool, Figures> figures;  // by "is the other build"
    for (auto _ : state) {
        for (const auto& [versus, game] : bench::GamesInTurn(repetition)) {
            const auto data = root / (versus ? "vs" : "this");
            std::filesystem::remove_all(data);
            std::filesystem::create_directories(data);
            if (!dynamic) std::ofstream(data / "settings.json") << "{\n  \"Options.DynamicResolution\": 0\n}\n";
            const auto run = bench::RunGame(game, {"--data-dir", data.string(), "--size", "1280x720", "--race",
                                                   std::to_string(track), "--opponents", "7", "--autopilot",
                                                   "--script", script.string()});
            figures[versus] = Measure(run.presents);
            if (run.exitCode != 0 || figures[versus].fps <= 0.0) {
                state.SkipWithError(("the race wasn't presented: " + game.string()).c_str());
                return;
            }
        }
        state.SetIterationTime(1.0 / figures[false].fps);
    }
    state.counters["fps"] = figures[false].fps;
    state.counters["frame_ms_p90"] = 1000.0 * figures[false].frameP90;
    state.counters["present_ms"] = 1000.0 * figures[false].present;
    if (figures.count(true)) {
        state.counters["base_fps"] = figures[true].fps;
        state.counters["base_frame_ms_p90"] = 1000.0 * figures[true].frameP90;
        state.counters["base_present_ms"] = 1000.0 * figures[true].present;
        state.counters["fps_ratio"] = figures[false].fps / figures[true].fps;
    }
}

}  // namespace

BENCHMARK_CAPTURE(RaceWindow, Dynamic, true)
    ->DenseRange(1, 4)->UseManualTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RaceWindow, FullScale, false)
    ->DenseRange(1, 4)->UseManualTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly()
    ->Unit(benchmark::kMillisecond);
