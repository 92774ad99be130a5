#pragma once
// Set-up shared by the benchmarks.
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"
#include "platform/render/Window.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <string>

namespace wl::bench {

// An offscreen window without vsync, or null with the benchmark marked skipped.
inline std::unique_ptr<Window> OpenOffscreenWindow(benchmark::State& state, int width, int height)
{
    WindowOptions o;
    o.width = width;
    o.height = height;
    o.offscreen = true;
    o.vsync = false;
    std::string error;
    auto window = Window::Create(o, &error);
    if (!window) state.SkipWithError(("no offscreen GL: " + error).c_str());
    return window;
}

// Points the engine at the built game's assets and at an empty data folder of this
// name in the temp folder, with its settings open; returns the folder.
inline std::filesystem::path UseBuiltGame(const std::string& dataFolderName)
{
    Paths::SetApplicationDataPath(Paths::ExecutableFolder().parent_path() / "src/app");
    const auto data = std::filesystem::temp_directory_path() / dataFolderName;
    std::filesystem::remove_all(data);
    Paths::SetPersistentDataPath(data);
    Settings::Open(data / "settings.json");
    return data;
}

// CPU seconds the process's threads have used so far (user and system).
inline double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The process's peak resident memory so far (MB).
inline double PeakResidentMegabytes(int who = RUSAGE_SELF)
{
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

}  // namespace wl::bench
