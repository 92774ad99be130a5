// Frames of a race drawn offscreen at 1280x720 (Mesa llvmpipe here: the picture is
// the CPU rasteriser's work), one benchmark per track: 7 opponents, the player on
// autopilot, 150 frames once the race is running. Each frame's time is split into
// simulation (the scene's frame), 3-D pictures, widgets and reading the picture
// back (the "present": it makes the rasteriser finish the frame inside it); the GPU
// is waited for after the 3-D pictures and after the widgets, so each part carries
// its own rasterising. The 3-D time is split again by pass, over every camera (the
// minimap's too): shadow maps, clears and opaque meshes, skies, blended meshes and
// effects. Per frame it also reports what the phone budget counts: draw calls (the
// widgets' own beside them), triangles, the shadow maps' casters and triangles,
// point lights and the texture memory the frame samples; and the render scale and
// the process's peak memory. Phone budget: at most 300 draw calls and 300k triangles.
// The Dynamic variants let dynamic resolution (as the game runs it) settle the 3-D
// scale for 60 fps first; LP_NUM_THREADS=2 in the environment gives a phone-class
// rasteriser. "CPU" is the main thread's time: GL commands, vertex work and
// triangle setup run there on llvmpipe, so it bounds the frame rate however many
// cores rasterise. work_ms is the CPU time of every thread of the process a frame
// (the rasterisers' too): what the frame costs a machine whose cores are busy.
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"
#include "platform/render/DynamicResolution.h"
#include "platform/render/Renderer.h"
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

void RaceFrames(benchmark::State& state, bool dynamic)
{
    const int trackId = static_cast<int>(state.range(0));
    auto window = bench::OpenOffscreenWindow(state, 1280, 720);
    if (!window) return;
    std::string error;
    auto ui = UIRenderer::Create(&error);
    const auto data = bench::UseBuiltGame("wreckline-bench-race-frame");
    StaticVars::RestoreVars();
    Renderer::SetRenderScale(1.f);
    Renderer::SetFinishEachPart(true);

    auto scene = std::make_unique<Scene>("Track" + std::to_string(trackId));
    TrackSceneOptions options;
    options.opponents = 7;
    options.autopilot = true;
    {
        Scene::BuildScope build(*scene);
        BuildTrackScene(*scene, LoadTrackById(trackId), options);
    }
    Renderer& renderer = Renderer::Of(*scene);
    renderer.AddOverlay([&](Scene& s) {
        if (ui) ui->Draw(s, Vec2(1280.f, 720.f));
    });
    scene->Frame(0.02);
    UIOf(*scene).Click("BtnStart");
    for (int i = 0; i < 200; ++i) scene->Frame(0.02);  // past the countdown, cars moving

    // One whole frame; its parts added to the sums.
    struct Sums {
        double sim = 0, render3d = 0, widgets = 0, present = 0, total = 0;
        double shadow = 0, sky = 0, opaque = 0, blended = 0;
        double drawCalls = 0, uiDrawCalls = 0, triangles = 0, shadowCasters = 0, shadowTriangles = 0, lights = 0, textureBytes = 0;
        int maxDrawCalls = 0, maxTriangles = 0;
        int64_t frames = 0;
    } sums;
    auto frame = [&] {
        const auto t0 = std::chrono::steady_clock::now();
        scene->Frame(0.02);
        const auto t1 = std::chrono::steady_clock::now();
        scene->Render();
        const auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(window->ReadPixels());
        const auto t3 = std::chrono::steady_clock::now();
        const RenderStats& stats = renderer.lastFrameStats();
        sums.sim += Seconds(t1 - t0);
        sums.render3d += stats.seconds3d;
        sums.shadow += stats.shadowSeconds;
        sums.sky += stats.skySeconds;
        sums.opaque += stats.opaqueSeconds;
        sums.blended += stats.blendedSeconds;
        sums.widgets += stats.overlaySeconds;
        sums.present += Seconds(t3 - t2);
        sums.total += Seconds(t3 - t0);
        const int drawCalls = stats.drawCalls;
        sums.drawCalls += drawCalls;
        sums.uiDrawCalls += ui ? ui->lastFrameStats().drawCommands : 0;
        sums.triangles += stats.triangles;
        sums.shadowCasters += stats.shadowCasters;
        sums.shadowTriangles += stats.shadowTriangles;
        sums.lights += stats.pointLights;
        sums.textureBytes += static_cast<double>(stats.textureBytes);
        sums.maxDrawCalls = std::max(sums.maxDrawCalls, drawCalls);
        sums.maxTriangles = std::max(sums.maxTriangles, stats.triangles);
        ++sums.frames;
        return Seconds(t2 - t0);  // busy before the picture is read
    };
    if (dynamic) {
        DynamicResolution resolution;
        for (int i = 0; i < 240; ++i) Renderer::SetRenderScale(resolution.Update(frame(), Renderer::renderScale()));
        sums = {};
    }
    const double workBefore = bench::ProcessCpuSeconds();
    for (auto _ : state) frame();
    const double work = bench::ProcessCpuSeconds() - workBefore;

    const double n = static_cast<double>(std::max<int64_t>(sums.frames, 1));
    state.counters["fps"] = n / sums.total;
    state.counters["work_ms"] = 1000.0 * work / n;
    state.counters["sim_ms"] = 1000.0 * sums.sim / n;
    state.counters["render3d_ms"] = 1000.0 * sums.render3d / n;
    state.counters["shadow_ms"] = 1000.0 * sums.shadow / n;
    state.counters["sky_ms"] = 1000.0 * sums.sky / n;
    state.counters["opaque_ms"] = 1000.0 * sums.opaque / n;
    state.counters["blended_ms"] = 1000.0 * sums.blended / n;
    state.counters["ui_ms"] = 1000.0 * sums.widgets / n;
    state.counters["present_ms"] = 1000.0 * sums.present / n;
    state.counters["draw_calls"] = sums.drawCalls / n;
    state.counters["draw_calls_max"] = sums.maxDrawCalls;
    state.counters["ui_draw_calls"] = sums.uiDrawCalls / n;
    state.counters["triangles"] = sums.triangles / n;
    state.counters["triangles_max"] = sums.maxTriangles;
    state.counters["shadow_casters"] = sums.shadowCasters / n;
    state.counters["shadow_triangles"] = sums.shadowTriangles / n;
    state.counters["point_lights"] = sums.lights / n;
    state.counters["texture_MB"] = sums.textureBytes / n / (1024.0 * 1024.0);
    state.counters["scale_pct"] = 100.0 * Renderer::renderScale();
    state.counters["peak_rss_MB"] = bench::PeakResidentMegabytes();
    scene.reset();
    Renderer::SetFinishEachPart(false);
    Renderer::SetRenderScale(1.f);
}

}  // namespace

static void RaceFrame1280x720(benchmark::State& state) { RaceFrames(state, false); }
static void RaceFrame1280x720Dynamic(benchmark::State& state) { RaceFrames(state, true); }
BENCHMARK(RaceFrame1280x720)->DenseRange(1, 4)->Unit(benchmark::kMillisecond)->Iterations(150);
BENCHMARK(RaceFrame1280x720Dynamic)->DenseRange(1, 4)->Unit(benchmark::kMillisecond)->Iterations(150);
