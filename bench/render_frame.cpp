// Renderer speed: building the procedural meshes, and drawing the RenderDemo scene
// offscreen (Mesa llvmpipe here, so the numbers are the CPU rasteriser's).
#include "platform/core/Scene.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/render/mesh/CarBody.h"
#include "platform/render/mesh/CarParts.h"
#include "platform/render/mesh/Extrude.h"
#include "scenes/RenderDemoScene.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

using namespace wl;

// An iteration builds the body, its trim and, for each style, a body kit, a spoiler and a wheel,
// so the reported time is for that whole set and grows with kStyles. DoNotOptimize keeps the
// unused results from being dropped.
static void BuildCarMeshes(benchmark::State& state)
{
    const CarBodyShape shape;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CarBody::Build(shape));
        benchmark::DoNotOptimize(CarBody::BuildTrim(shape));
        for (int s = 0; s < CarParts::kStyles; ++s) {
            benchmark::DoNotOptimize(CarParts::BodyKit(s, shape));
            benchmark::DoNotOptimize(CarParts::Spoiler(s, shape));
            benchmark::DoNotOptimize(CarParts::Wheel(s, 0.34f, 0.26f));
        }
    }
}
BENCHMARK(BuildCarMeshes);

static void ExtrudeRoad(benchmark::State& state)
{
    std::vector<PathPoint> controls;
    for (int i = 0; i < 16; ++i) {
        const float a = 6.2831853f * i / 16.f;
        controls.push_back({{std::cos(a) * 150.f, 0.f, std::sin(a) * 100.f}, 3.f});
    }
    // The 16 control points lie on an ellipse 300 long in x and 200 in z: i = 4 gives a quarter
    // turn, about (0, 0, 100). Smoothing and the profile are made before the loop, so the time is
    // that of AlongPath alone.
    const auto path = Extrude::Smooth(controls, 12, true);
    const auto profile = Extrude::RoadProfile(12.f, 1.3f);
    for (auto _ : state) benchmark::DoNotOptimize(Extrude::AlongPath(path, profile, true));
    state.counters["points"] = static_cast<double>(path.size());
}
BENCHMARK(ExtrudeRoad);

static void RenderDemoFrame(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    auto window = bench::OpenOffscreenWindow(state, width, width * 9 / 16);
    if (!window) return;
    Scene scene("RenderDemo");
    BuildRenderDemoScene(scene);
    // One step before the timing keeps the cost of the scene's first step out of the results.
    scene.Frame(0.02);
    Renderer& renderer = Renderer::Of(scene);
    for (auto _ : state) {
        scene.Frame(0.02);
        renderer.Render(scene);
        window->ReadPixels();  // waits for the frame to finish
    }
    // These describe the last frame drawn, not a sum over the iterations.
    state.counters["draws"] = renderer.lastFrameStats().drawCalls;
    state.counters["triangles"] = renderer.lastFrameStats().triangles;
}
BENCHMARK(RenderDemoFrame)->Arg(640)->Arg(1280)->Unit(benchmark::kMillisecond);
