#include "app/Run.h"

#include "app/HeadlessRace.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"
#include "scenes/SceneList.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace wl {

namespace {

// The data folder must exist and take writes; anything else is the user's to fix.
bool PrepareDataFolder(const std::filesystem::path& dir)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::cerr << "wreckline: can't create the data folder " << dir << ": " << ec.message() << "\n";
        return false;
    }
    auto probe = dir / ".write-test";
    {
        std::ofstream out(probe);
        if (!out) {
            std::cerr << "wreckline: the data folder " << dir << " is not writable\n";
            return false;
        }
    }
    std::filesystem::remove(probe, ec);
    return true;
}

int RunHeadless(const CommandLine& options, const std::string& sceneName)
{
    if (!SceneManager::LoadSceneNow(sceneName)) return 1;
    const int64_t frames = options.frames.value_or(1);
    for (int64_t i = 0; i < frames; ++i) SceneManager::Frame(Time::fixedDeltaTime);
    SceneManager::UnloadAll();
    return 0;
}

// Draws the active scene, giving it a renderer first.
void RenderActiveScene()
{
    if (Scene* scene = SceneManager::ActiveScene()) {
        Renderer::Of(*scene);
        scene->Render();
    }
}

// Steps --frames frames of 0.02 s, as headless runs do, draws the last one in an
// offscreen window and writes it to the PNG. SDL's offscreen driver is used
// unless SDL_VIDEODRIVER names another.
int RunScreenshot(const CommandLine& options, const std::string& sceneName)
{
    WindowOptions w;
    w.width = options.width;
    w.height = options.height;
    w.offscreen = std::getenv("SDL_VIDEODRIVER") == nullptr;
    w.vsync = false;
    w.resizable = false;
    std::string error;
    auto window = Window::Create(w, &error);
    if (!window) {
        std::cerr << "wreckline: can't draw the screenshot: " << error << "\n";
        return 1;
    }
    if (!SceneManager::LoadSceneNow(sceneName)) return 1;
    const int64_t frames = std::max<int64_t>(options.frames.value_or(1), 1);
    for (int64_t i = 0; i < frames; ++i) {
        window->PumpEvents();
        SceneManager::Frame(Time::fixedDeltaTime);
    }
    RenderActiveScene();
    if (!window->SaveScreenshot(options.screenshot, &error)) {
        std::cerr << "wreckline: " << error << "\n";
        SceneManager::UnloadAll();
        return 1;
    }
    Log::Info("Screenshot " + options.screenshot + " (" + std::to_string(window->width()) + "x" +
              std::to_string(window->height()) + ", frame " + std::to_string(frames) + ")");
    SceneManager::UnloadAll();
    return 0;
}

// The game in a window: one frame per loop with the system clock's delta, until
// the window is closed (or --frames frames have run).
int RunWindowed(const CommandLine& options, const std::string& sceneName)
{
    WindowOptions w;
    w.width = options.width;
    w.height = options.height;
    std::string error;
    auto window = Window::Create(w, &error);
    if (!window) {
        std::cerr << "wreckline: can't open the game window: " << error
                  << "\nRun with --headless to play without one.\n";
        return 1;
    }
    Time::SetRealClock(std::make_unique<SteadyClock>());
    if (!SceneManager::LoadSceneNow(sceneName)) return 1;
    double last = Time::realClock().Now();
    for (int64_t frame = 0; !options.frames || frame < *options.frames; ++frame) {
        if (!window->PumpEvents()) break;
        const double now = Time::realClock().Now();
        SceneManager::Frame(now - last);
        last = now;
        RenderActiveScene();
        window->SwapBuffers();
    }
    SceneManager::UnloadAll();
    return 0;
}

}  // namespace

int Run(const CommandLine& options)
{
    Paths::SetApplicationDataPath(Paths::ExecutableFolder());
    if (!options.dataDir.empty()) Paths::SetPersistentDataPath(std::filesystem::absolute(options.dataDir));
    const auto dataDir = Paths::persistentDataPath();
    if (!PrepareDataFolder(dataDir)) return 1;

    Log::Init({options.logFile.empty() ? dataDir / "wreckline.log" : std::filesystem::path(options.logFile), true});
    Settings::Open(dataDir / Settings::kFileName);
    Random::InitState(options.seed);
    RegisterAllScenes();

    if (!options.race.empty()) {
        int code = RunHeadlessRace(options);
        Log::Shutdown();
        return code;
    }

    std::string sceneName = options.scene.empty() ? FirstSceneName() : options.scene;
    if (!SceneManager::HasScene(sceneName)) {
        std::cerr << "wreckline: no scene named '" << sceneName << "'. Scenes:";
        for (auto& n : SceneManager::SceneNames()) std::cerr << " " << n;
        std::cerr << "\n";
        return 2;
    }
    Screen::SetSize(options.width, options.height);
    int code = 0;
    if (!options.screenshot.empty())
        code = RunScreenshot(options, sceneName);
    else if (options.headless)
        code = RunHeadless(options, sceneName);
    else
        code = RunWindowed(options, sceneName);
    Log::Shutdown();
    return code;
}

}  // namespace wl
