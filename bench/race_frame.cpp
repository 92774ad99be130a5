// Frames of a race drawn offscreen at 1280x720 (Mesa llvmpipe here: the picture is
// the CPU rasteriser's work): each track (the benchmark's argument), 7 opponents,
// the player on autopilot. The CPU time per frame is split into simulation (the
// scene's frame), 3-D rendering and widget drawing; reading the picture back after
// each frame makes the rasteriser finish its work inside the measured frame. Per
// frame it also reports what the phone budget counts: draw calls and triangles
// (shadow pass included: shadow_casters), point lights and the texture memory the
// frame samples. Phone budget: at most 300 draw calls and 300k triangles.
#include "platform/core/Paths.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"
#include "platform/render/ui/UIRenderer.h"
#include "platform/ui/UISystem.h"
#include "flags/StaticVars.h"
#include "scenes/TrackScene.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

using namespace wl;

namespace {
double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }
}  // namespace

static void RaceFrame1280x720(benchmark::State& state)
{
    auto window = bench::OpenOffscreenWindow(state, 1280, 720);
    if (!window) return;
    std::string error;
    auto ui = UIRenderer::Create(&error);
    const auto data = bench::UseBuiltGame("wreckline-bench-race-frame");
    StaticVars::RestoreVars();

    const int trackId = static_cast<int>(state.range(0));
    Scene scene("Track" + std::to_string(trackId));
    TrackSceneOptions options;
    options.opponents = 7;
    options.autopilot = true;
    {
        Scene::BuildScope build(scene);
        BuildTrackScene(scene, LoadTrackById(trackId), options);
    }
    Renderer& renderer = Renderer::Of(scene);
    double uiSeconds = 0.0;
    renderer.AddOverlay([&](Scene& s) {
        auto t0 = std::chrono::steady_clock::now();
        if (ui) ui->Draw(s, Vec2(1280.f, 720.f));
        uiSeconds += Seconds(std::chrono::steady_clock::now() - t0);
    });
    scene.Frame(0.02);
    UIOf(scene).Click("BtnStart");
    for (int i = 0; i < 200; ++i) scene.Frame(0.02);  // past the countdown, cars moving

    double simSeconds = 0.0, drawSeconds = 0.0;
    int64_t frames = 0;
    double drawCalls = 0.0, triangles = 0.0, shadowCasters = 0.0, lights = 0.0, textureBytes = 0.0;
    int maxDrawCalls = 0, maxTriangles = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        scene.Frame(0.02);
        auto t1 = std::chrono::steady_clock::now();
        scene.Render();
        benchmark::DoNotOptimize(window->ReadPixels());
        auto t2 = std::chrono::steady_clock::now();
        simSeconds += Seconds(t1 - t0);
        drawSeconds += Seconds(t2 - t1);
        ++frames;
        const RenderStats& stats = renderer.lastFrameStats();
        drawCalls += stats.drawCalls;
        triangles += stats.triangles;
        shadowCasters += stats.shadowCasters;
        lights += stats.pointLights;
        textureBytes += static_cast<double>(stats.textureBytes);
        maxDrawCalls = std::max(maxDrawCalls, stats.drawCalls);
        maxTriangles = std::max(maxTriangles, stats.triangles);
    }
    const double n = static_cast<double>(std::max<int64_t>(frames, 1));
    state.counters["fps"] = n / (simSeconds + drawSeconds);
    state.counters["sim_ms"] = 1000.0 * simSeconds / n;
    state.counters["render3d_ms"] = 1000.0 * (drawSeconds - uiSeconds) / n;
    state.counters["ui_ms"] = 1000.0 * uiSeconds / n;
    state.counters["draw_calls"] = drawCalls / n;
    state.counters["draw_calls_max"] = maxDrawCalls;
    state.counters["triangles"] = triangles / n;
    state.counters["triangles_max"] = maxTriangles;
    state.counters["shadow_casters"] = shadowCasters / n;
    state.counters["point_lights"] = lights / n;
    state.counters["texture_MB"] = textureBytes / n / (1024.0 * 1024.0);
    Settings::CloseForTesting();
}
BENCHMARK(RaceFrame1280x720)->Unit(benchmark::kMillisecond)->Iterations(150)->DenseRange(1, 4);
