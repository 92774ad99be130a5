#pragma once
// Runs the game as a whole process in a real window on the display of $DISPLAY
// (Xvfb: `xvfb-run -s '-screen 0 1280x720x24' ...`), with the present probe loaded,
// and returns when each frame was presented, counted from the moment the process
// was launched. The benchmarks compare the game built here with another build of
// it, named by WRECKLINE_VS (a path to its wreckline binary), in the same run.
#include "platform/core/Paths.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace wl::bench {

struct Present {
    double called = 0.0;    // s after launch: the game asked for the swap
    double returned = 0.0;  // s after launch: the swap returned
};

struct GameRun {
    std::vector<Present> presents;
    double wall = 0.0;  // s from launch to exit
    int exitCode = -1;  // -1: killed (timed out) or not started
};

inline long long MonotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// The game built beside this benchmark.
inline std::filesystem::path BuiltGame() { return Paths::ExecutableFolder().parent_path() / "src/app/wreckline"; }

// The build named by WRECKLINE_VS, or empty.
inline std::filesystem::path VersusGame()
{
    const char* vs = std::getenv("WRECKLINE_VS");
    return vs && *vs ? std::filesystem::path(vs) : std::filesystem::path();
}

// Whether the window benchmarks can run; otherwise the benchmark is skipped with why.
inline bool CanOpenWindows(benchmark::State& state)
{
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display: run under xvfb-run -s '-screen 0 1280x720x24'");
        return false;
    }
    if (!std::filesystem::exists(BuiltGame())) {
        state.SkipWithError(("the game isn't built: " + BuiltGame().string()).c_str());
        return false;
    }
    const auto vs = VersusGame();
    if (!vs.empty() && !std::filesystem::exists(vs)) {
        state.SkipWithError(("WRECKLINE_VS names no file: " + vs.string()).c_str());
        return false;
    }
    return true;
}

// Runs `game` with `args` and the extra environment `env` ("NAME=value"), its output
// discarded; killed after `timeout`.
inline GameRun RunGame(const std::filesystem::path& game, const std::vector<std::string>& args,
                       const std::vector<std::string>& env = {}, double timeout = 120.0)
{
    GameRun run;
    const auto log = std::filesystem::temp_directory_path() / ("wreckline-present-" + std::to_string(getpid()) + ".log");
    std::filesystem::remove(log);
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("LD_PRELOAD=", 0) != 0 && entry.rfind("WRECKLINE_PRESENT_LOG=", 0) != 0) envText.push_back(entry);
    }
    envText.push_back("LD_PRELOAD=" + (Paths::ExecutableFolder() / "libpresent_probe.so").string());
    envText.push_back("WRECKLINE_PRESENT_LOG=" + log.string());
    envText.insert(envText.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argText{game.string()};
    argText.insert(argText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argText) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const long long launched = MonotonicNs();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return run;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    run.wall = static_cast<double>(MonotonicNs() - launched) * 1e-9;
    if (status != -1 && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    std::ifstream in(log);
    long long called = 0, returned = 0;
    while (in >> called >> returned)
        run.presents.push_back({static_cast<double>(called - launched) * 1e-9, static_cast<double>(returned - launched) * 1e-9});
    std::filesystem::remove(log);
    return run;
}

inline double Median(std::vector<double> v)
{
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The built game and, when one is named, the other build, in alternating order
// from one repetition to the next (neither always goes first on a busy machine).
inline std::vector<std::pair<bool, std::filesystem::path>> GamesInTurn(int repetition)
{
    std::vector<std::pair<bool, std::filesystem::path>> games{{false, BuiltGame()}};
    if (const auto vs = VersusGame(); !vs.empty()) {
        games.emplace_back(true, vs);
        if (repetition % 2) std::swap(games[0], games[1]);
    }
    return games;
}

}  // namespace wl::bench
