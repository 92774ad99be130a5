// Races per minute of a batch in one process, as a user runs it:
// `wreckline --headless --race 1 --opponents 7 --autopilot --races N --jobs J` with
// J = the machine's cores (and J = 1 beside it), timed from the start of the process
// to its end (start-up, every race, the output). Reports races a minute, how many
// times faster than real time the races' game time went by, the CPU seconds a race
// took, the batch process's peak memory, and where its worker threads' time went
// (the batch's own summary in its log): on a CPU, waiting for one (a machine busy
// with other work) or blocked (locks, the disk). Every race must print its JSON line.
#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

using namespace wl;

namespace {

// User and system time of the children waited for so far.
double ChildCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void Batch(benchmark::State& state, int jobs)
{
    const int races = static_cast<int>(state.range(0));
    const auto exe = Paths::ExecutableFolder().parent_path() / "src/app/wreckline";
    const auto data = std::filesystem::temp_directory_path() / "wreckline-bench-race-batch";
    const std::string command = exe.string() + " --headless --race 1 --opponents 7 --autopilot --races " +
                                std::to_string(races) + " --jobs " + std::to_string(jobs) + " --data-dir " +
                                data.string();
    const std::regex gameTime("\"gameTime\":([0-9.]+)");
    const std::regex split("spent ([0-9.]+) s on a CPU, ([0-9.]+) s waiting for one and ([0-9.]+) s blocked");
    int lines = 0;
    double gameSeconds = 0.0, wallSeconds = 0.0, onCpu = 0.0, waiting = 0.0, blocked = 0.0;
    const double cpuBefore = ChildCpuSeconds();
    for (auto _ : state) {
        std::filesystem::remove_all(data);
        const auto t0 = std::chrono::steady_clock::now();
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            state.SkipWithError("can't start wreckline");
            return;
        }
        char line[4096];
        while (std::fgets(line, sizeof line, pipe)) {
            std::cmatch m;
            if (std::regex_search(line, m, gameTime)) {
                ++lines;
                gameSeconds += std::stod(m[1].str());
            }
        }
        const int status = pclose(pipe);
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (status != 0) state.SkipWithError("wreckline failed");
        std::ifstream log(data / "wreckline.log");
        for (std::string text; std::getline(log, text);) {
            std::smatch m;
            if (std::regex_search(text, m, split)) {
                onCpu += std::stod(m[1].str());
                waiting += std::stod(m[2].str());
                blocked += std::stod(m[3].str());
            }
        }
    }
    const double cpuSeconds = ChildCpuSeconds() - cpuBefore;
    std::filesystem::remove_all(data);
    const double batches = static_cast<double>(state.iterations());
    if (lines != races * static_cast<int>(batches)) state.SkipWithError("a race printed no result");
    state.counters["jobs"] = jobs;
    state.counters["races_per_minute"] = 60.0 * lines / wallSeconds;
    state.counters["x_realtime"] = gameSeconds / wallSeconds;
    state.counters["cpu_s_per_race"] = cpuSeconds / std::max(lines, 1);
    const double threadSeconds = std::max(onCpu + waiting + blocked, 1e-9);
    state.counters["share_waiting_for_cpu"] = waiting / threadSeconds;
    state.counters["share_blocked"] = blocked / threadSeconds;
    state.counters["peak_rss_MB"] = bench::PeakResidentMegabytes(RUSAGE_CHILDREN);
}

int Cores() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

}  // namespace

static void RaceBatchAllCores(benchmark::State& state) { Batch(state, Cores()); }
static void RaceBatchOneCore(benchmark::State& state) { Batch(state, 1); }
// One core first: the peak memory of children is the largest so far.
BENCHMARK(RaceBatchOneCore)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(RaceBatchAllCores)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
