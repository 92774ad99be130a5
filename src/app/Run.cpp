#include "app/Run.h"

#include "app/Batch.h"
#include "app/FrameMeter.h"
#include "app/HeadlessRace.h"

#include "data/SettingsKeys.h"
#include "data/VolumeOptions.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"
#include "platform/render/ui/LayoutReport.h"
#include "platform/render/ui/UIRenderer.h"
#include "platform/ui/Display.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/SdlMixerBackend.h"
#include "platform/ui/InputScript.h"
#include "app/Lists.h"
#include "scenes/OptionsPanel.h"
#include "scenes/TrackScene.h"
#include "scenes/TrackSceneRace.h"
#include "scenes/SceneList.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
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

// Whether `file` can be written: tried at once, so a bad path fails before the run
// rather than after it. A file made by the try is removed again.
bool Writable(const std::filesystem::path& file, std::string& why)
{
    std::error_code ec;
    const bool existed = std::filesystem::exists(file, ec);
    if (std::filesystem::is_directory(file, ec)) {
        why = "it is a folder";
        return false;
    }
    {
        std::ofstream probe(file, std::ios::app | std::ios::binary);
        if (!probe) {
            why = std::strerror(errno);
            return false;
        }
    }
    if (!existed) std::filesystem::remove(file, ec);
    return true;
}

// The --script file, or none. Errors in it are the user's: reported, exit code 2.
struct ScriptSlot {
    std::unique_ptr<InputScript> script;
    bool ok = true;
    std::vector<std::string> pendingShots;  // pictures asked for, taken of the next drawn frame
    bool shotFailed = false;                // a picture couldn't be written: the run fails

    // In a window or offscreen: screenshot commands queue their pictures.
    void CollectShots()
    {
        if (script) script->onScreenshot = [this](const std::string& f) { pendingShots.push_back(f); };
    }
    // Writes the queued pictures from what the window has drawn.
    void SaveShots(const Window& window)
    {
        std::string error;
        for (const auto& f : pendingShots)
            if (!window.SaveScreenshot(f, &error)) {
                std::cerr << "wreckline: " << error << "\n";
                shotFailed = true;
            }
        pendingShots.clear();
    }
};

ScriptSlot LoadScript(const CommandLine& options)
{
    ScriptSlot slot;
    if (options.script.empty()) return slot;
    try {
        slot.script = std::make_unique<InputScript>(InputScript::Load(options.script));
    } catch (const std::exception& e) {
        std::cerr << "wreckline: " << e.what() << "\n";
        slot.ok = false;
        return slot;
    }
    // Layouts need no pixels: every kind of run writes them.
    slot.script->onLayout = [](const std::string& file) {
        Scene* scene = SceneManager::ActiveScene();
        if (!scene) {
            Log::Warning("Layout " + file + " skipped: no scene is loaded");
            return;
        }
        std::string error;
        if (!WriteLayout(*scene, Vec2(Screen::width(), Screen::height()), file, &error))
            std::cerr << "wreckline: " << error << "\n";
    };
    return slot;
}

// Frames to run: --frames, else until the script quits (or ends), else `fallback`.
bool KeepRunning(const CommandLine& options, const InputScript* script, int64_t frame, int64_t fallback)
{
    if (script && script->quitRequested()) return false;
    if (options.frames) return frame < *options.frames;
    if (script) return !script->finished() || frame == 0;
    return fallback < 0 || frame < fallback;
}

// The scene a run opens with: by its name, or (--race) a race set up by value.
struct FirstScene {
    std::string name;
    SceneManager::Builder builder;  // none: the registered one

    bool Load() const { return builder ? SceneManager::LoadSceneNow(name, builder) : SceneManager::LoadSceneNow(name); }
};

int RunHeadless(const CommandLine& options, const FirstScene& first)
{
    auto slot = LoadScript(options);
    if (!slot.ok) return 2;
    if (slot.script)
        slot.script->onScreenshot = [](const std::string& file) {
            Log::Warning("Screenshot " + file + " skipped: headless runs draw nothing");
        };
    if (!first.Load()) return 1;
    for (int64_t i = 0; KeepRunning(options, slot.script.get(), i, 1); ++i) {
        if (slot.script) slot.script->Tick(Time::fixedDeltaTime);
        SceneManager::Frame(Time::fixedDeltaTime);
    }
    SceneManager::UnloadAll();
    return 0;
}

// Widgets are drawn in every scene loaded from now on; null (logged) without GL.
// With --json, every race played writes its result line to stdout.
std::unique_ptr<UIRenderer> StartWidgetDrawing(const CommandLine& options)
{
    std::string error;
    auto uiDraw = UIRenderer::Create(&error);
    if (!uiDraw) Log::Error("Widgets won't be drawn: " + error);
    SceneManager::SetOnLoaded([json = options.json](Scene& scene) {
        UIRenderer::AttachTo(scene);
        if (json) WatchRaceResult(scene, [](const RaceResult& r) { std::cout << RaceResultJson(r) << std::endl; });
    });
    return uiDraw;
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
int RunScreenshot(const CommandLine& options, const FirstScene& first)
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
    auto uiDraw = StartWidgetDrawing(options);
    options::ApplyStored();  // the player's fullscreen, vsync, sound levels and 3-D scale
    auto slot = LoadScript(options);
    if (!slot.ok) return 2;
    slot.CollectShots();
    if (!first.Load()) return 1;
    int64_t frames = 0;
    for (; KeepRunning(options, slot.script.get(), frames, 1); ++frames) {
        window->PumpEvents();
        if (slot.script) slot.script->Tick(Time::fixedDeltaTime);
        SceneManager::Frame(Time::fixedDeltaTime);
        if (!slot.pendingShots.empty()) {
            RenderActiveScene();
            slot.SaveShots(*window);
        }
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
    return slot.shotFailed ? 1 : 0;
}

// The game in a window: one frame per loop with the system clock's delta, until
// the window is closed (or --frames frames have run). In the browser the page
// calls the same frame once per animation frame.
int RunWindowed(const CommandLine& options, const FirstScene& first)
{
    WindowOptions w;
    w.width = options.width;
    w.height = options.height;
    std::string error;
    // The sound device opens while the window and the first scene are made.
    SdlMixerBackend::InstallDefaultWhenOpened();
    auto window = Window::Create(w, &error);
    if (!window) {
        std::cerr << "wreckline: can't open the game window: " << error
                  << "\nRun with --headless to play without one.\n";
        return 1;
    }
    auto uiDraw = StartWidgetDrawing(options);
    options::ApplyStored();  // the player's fullscreen, vsync, sound levels and 3-D scale
    auto slot = LoadScript(options);
    if (!slot.ok) return 2;
    Time::SetRealClock(std::make_unique<SteadyClock>());
    if (!first.Load()) return 1;

    // What the loop uses lives with it: in the browser this function's stack is
    // gone once the page has taken over the loop.
    struct Loop {
        CommandLine options;
        std::unique_ptr<Window> window;
        std::unique_ptr<UIRenderer> uiDraw;
        ScriptSlot slot;
        std::unique_ptr<FrameMeter> meter;
        double last = 0.0;
        int64_t frame = 0;
    };
    auto meter = std::make_unique<FrameMeter>(*window);
    auto loop = std::make_shared<Loop>(
        Loop{options, std::move(window), std::move(uiDraw), std::move(slot), std::move(meter)});
    loop->slot.CollectShots();
    loop->last = Time::realClock().Now();
    RunMainLoop(
        [loop] {
            if (!KeepRunning(loop->options, loop->slot.script.get(), loop->frame, -1)) return false;
            loop->meter->StartFrame();
            if (!loop->window->PumpEvents()) return false;
            const double now = Time::realClock().Now();
            // A script waits as the game goes: below 3 frames a second a frame adds
            // at most maximumDeltaTime of game time, and so of script time.
            if (loop->slot.script) loop->slot.script->Tick(std::min(now - loop->last, double(Time::maximumDeltaTime)));
            SceneManager::Frame(now - loop->last);
            loop->last = now;
            loop->meter->Simulated();
            // A scene loaded in this frame is drawn once its own first frame has run
            // (its components started), as the first scene is: not half set up.
            if (const Scene* scene = SceneManager::ActiveScene(); scene && scene->framesRun() == 0) {
                ++loop->frame;
                return true;
            }
            RenderActiveScene();
            loop->meter->Drawn();
            loop->slot.SaveShots(*loop->window);
            loop->window->SwapBuffers();
            loop->meter->Presented();
            ++loop->frame;
            return true;
        },
        [] { SceneManager::UnloadAll(); });
    return loop->slot.shotFailed ? 1 : 0;
}

}  // namespace

int Run(const CommandLine& options)
{
    Paths::SetApplicationDataPath(Paths::ExecutableFolder());
    // The catalogue lists read only the packaged content: no data folder needed.
    if (options.listTracks) return ListTracks(std::cout, options.json);
    if (options.listCars) return ListCars(std::cout, options.json);

    if (!options.dataDir.empty()) Paths::SetPersistentDataPath(std::filesystem::absolute(options.dataDir));
    const auto dataDir = Paths::persistentDataPath();
    if (!PrepareDataFolder(dataDir)) return 1;
    Physics::KeepEdgesIn(dataDir);  // a track's meshes start up faster from the second race on

    Log::Options log;
    log.file = options.logFile.empty() ? dataDir / "wreckline.log" : std::filesystem::absolute(options.logFile);
    log.verboseStderr = options.verbose;
    // A window run keeps every line should it crash; headless runs write in blocks
    // (warnings and errors still go out at once).
    log.flushEachLine = !options.headless;
    Log::Init(log);
    // Every exit from here on (errors included) unloads the scenes, then closes the log.
    Log::ShutdownOnExit closeLog;
    SceneManager::UnloadOnExit unloadScenes;
    Settings::Open(dataDir / Settings::kFileName);
    VolumeOptions::Apply();
    if (options.headless) AudioBackend::Install(std::make_unique<SilentAudioBackend>(false));
    Random::InitState(options.seed);
    RegisterAllScenes();

    if (options.listWidgets) return ListWidgets(std::cout);
    if (options.headless && (options.races || !options.batchFile.empty())) return RunBatch(options, std::cout);
    if (!options.race.empty() && options.headless && options.screenshot.empty() && options.script.empty())
        return RunHeadlessRace(options);
    // Races opened from here on (by --race or from the garage) use these options.
    TrackSceneOptions raceOptions;
    raceOptions.autopilot = options.autopilot;
    raceOptions.driver = DriverProfile::Named(options.driver).value_or(DriverProfile::Expert());
    raceOptions.opponents = options.raceOpponents;
    SetRegisteredRaceOptions(raceOptions);

    FirstScene first{options.scene.empty() ? FirstSceneName() : options.scene, nullptr};
    if (!options.race.empty()) {
        int failure = 0;
        const TrackDefinition* track = TrackNamed(options.race, failure);
        if (!track) return 2;
        // The race gets its car by value; a given car is stored too, so the garage shows it next.
        if (options.raceCar) Settings::SetInt(SettingsKeys::CarSelected, *options.raceCar);
        first = {track->sceneName, RaceSceneBuilder(track->id, Settings::GetInt(SettingsKeys::CarSelected))};
    }
    const std::string& sceneName = first.name;
    if (!SceneManager::HasScene(sceneName)) {
        std::cerr << "wreckline: no scene named '" << sceneName << "'. Scenes:";
        for (auto& n : SceneManager::SceneNames()) std::cerr << " " << n;
        std::cerr << "\n";
        return 2;
    }
    Screen::SetSize(options.width, options.height);
    Input::SetScreenSize(Vec2(options.width, options.height));
    if (options.dpi > 0.f) Display::SetDpi(options.dpi);
    Display::SetSafeArea({float(options.safeArea[0]), float(options.safeArea[1]), float(options.safeArea[2]),
                          float(options.safeArea[3])});
    int code = 0;
    if (std::string why; !options.screenshot.empty() && !Writable(options.screenshot, why)) {
        std::cerr << "wreckline: --screenshot: can't write " << options.screenshot << ": " << why << "\n";
        return 2;
    }
    if (!options.screenshot.empty())
        code = RunScreenshot(options, first);
    else if (options.headless)
        code = RunHeadless(options, first);
    else
        code = RunWindowed(options, first);
    return code;
}

}  // namespace wl
