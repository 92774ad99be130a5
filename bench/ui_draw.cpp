// Widget drawing and sound output speed: a race HUD's widgets drawn offscreen
// through Dear ImGui (Mesa llvmpipe here, so the GPU part is the CPU rasteriser),
// the font bake a new window size triggers, and converting clips for the mixer.
#include "platform/core/Scene.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/render/ui/UIRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

using namespace wl;

namespace {

// Six driving buttons with labels, a clock, gauges and readouts: about a race HUD.
void BuildHud(Scene& scene)
{
    Scene::BuildScope scope(scene);
    GameObject& canvas = scene.CreateGameObject("Canvas");
    canvas.AddComponent<Canvas>();
    // Creates a widget under `parent` with the anchor {0, 0} throughout, so the callers vary only
    // place and size.
    auto widget = [&](const std::string& name, Vec2 at, Vec2 size, GameObject& parent) -> GameObject& {
        GameObject& go = scene.CreateGameObject(name, &parent.transform());
        RectTransform::Of(go).SetAnchored({0.f, 0.f}, at, size);
        return go;
    };
    // The buttons are 170 wide at a step of 200, which leaves gaps of 30: the last starts at 40 +
    // 200 * 5 = 1040 and is 170 wide. A label has its button's size and no offset.
    for (int i = 0; i < 6; ++i) {
        GameObject& b = widget("btn" + std::to_string(i), {40.f + 200.f * i, 40.f}, {170.f, 150.f}, canvas);
        auto& face = b.AddComponent<Image>();
        face.sprite = "button";
        face.color = {1.f, 1.f, 1.f, 0.3f};
        b.AddComponent<Button>();
        GameObject& l = widget("label", {0.f, 0.f}, {170.f, 150.f}, b);
        auto& t = l.AddComponent<Text>();
        t.text = "BOOST";
        t.fontSize = 30;
        t.bold = true;
        t.alignment = TextAnchor::MiddleCenter;
    }
    // The rows step down by 40, at 600, 560 and 520, and their gauges are filled to 0.3, 0.6 and
    // 0.9, so partly filled images are part of the load.
    for (int i = 0; i < 3; ++i) {
        GameObject& g = widget("gauge" + std::to_string(i), {40.f, 600.f - 40.f * i}, {300.f, 24.f}, canvas);
        auto& fill = g.AddComponent<Image>();
        fill.sprite = "panel";
        fill.type = Image::Type::Filled;
        fill.fillAmount = 0.3f * (i + 1);
        GameObject& r = widget("readout" + std::to_string(i), {360.f, 600.f - 40.f * i}, {300.f, 30.f}, canvas);
        auto& t = r.AddComponent<Text>();
        t.text = "137 km/h";
        t.fontSize = 26;
    }
    GameObject& clock = widget("clock", {530.f, 620.f}, {220.f, 80.f}, canvas);
    clock.AddComponent<Image>().sprite = "panel";
    GameObject& time = widget("time", {0.f, 0.f}, {220.f, 80.f}, clock);
    auto& t = time.AddComponent<Text>();
    t.text = "0:42";
    t.fontSize = 56;
    t.bold = true;
    t.alignment = TextAnchor::MiddleCenter;
}

// The height follows from 16:9: 1280 gives 720 and 1920 gives 1080. The callers stop when the
// result is null.
std::unique_ptr<Window> OpenWindow(int width, benchmark::State& state)
{
    return bench::OpenOffscreenWindow(state, width, width * 9 / 16);
}

}  // namespace

static void DrawRaceHud(benchmark::State& state)
{
    auto window = OpenWindow(static_cast<int>(state.range(0)), state);
    if (!window) return;
    std::string error;
    // Declared after the window, so it is destroyed before it when the function returns.
    auto ui = UIRenderer::Create(&error);
    if (!ui) {
        state.SkipWithError(error.c_str());
        return;
    }
    Scene scene("Hud");
    BuildHud(scene);
    UIRenderer::AttachTo(scene);
    // The scene is stepped and rendered once before the loop, so this first work isn't timed.
    scene.Frame(0.02);
    scene.Render();  // bakes the fonts
    for (auto _ : state) {
        // The scene isn't stepped in the loop, so the same HUD is drawn in each iteration. Reading
        // the pixels back puts the finished drawing into the time, not just the handing over of
        // commands.
        ui->Draw(scene, Vec2(window->width(), window->height()));
        benchmark::DoNotOptimize(window->ReadPixels());
    }
    state.counters["vertices"] = ui->lastFrameStats().vertices;
    state.counters["graphics"] = ui->lastFrameStats().graphics;
}
BENCHMARK(DrawRaceHud)->Arg(1280)->Arg(1920)->Unit(benchmark::kMillisecond);

// An iteration covers creating a UIRenderer, its first draw and its destruction; the scene and
// window are shared by the iterations. No pixels are read back here, unlike in DrawRaceHud.
static void BakeFontsForANewSize(benchmark::State& state)
{
    auto window = OpenWindow(1280, state);
    if (!window) return;
    Scene scene("Hud");
    BuildHud(scene);
    scene.Frame(0.02);
    for (auto _ : state) {
        std::string error;
        auto ui = UIRenderer::Create(&error);  // a fresh atlas each time
        ui->Draw(scene, Vec2(window->width(), window->height()));
        // Overwritten in each iteration, so the count reported is that of the last renderer, not a
        // total.
        state.counters["faces"] = ui->fonts().bakedCount();
    }
}
BENCHMARK(BakeFontsForANewSize)->Unit(benchmark::kMillisecond);

