#include "scenes/CreditsScene.h"

#include "garage/CreditsRoll.h"
#include "garage/CreditsSceneUI.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Text.h"
#include "scenes/MenuKit.h"
#include "scenes/UiKit.h"

namespace wl {

namespace {

constexpr const char* kCredits =
    "WRECKLINE\n"
    "\n"
    "A car-combat racing game\n"
    "Made by the Wreckline team\n"
    "\n"
    "Built with SDL2, SDL2_mixer, Bullet Physics, SQLite and SQLiteCpp,\n"
    "Dear ImGui, glm, stb, nlohmann-json, spdlog, CLI11 and GoogleTest\n"
    "Text set in DejaVu Sans\n"
    "\n"
    "The SQL console runs on the public Chinook sample database\n"
    "\n"
    "Thanks for playing!";

}  // namespace

void BuildCreditsScene(Scene& scene)
{
    // A still backdrop of its own: no race and no race HUD behind the credits.
    MenuFrame f = BuildMenuFrame(scene, "CREDITS", true);
    auto& panel = ui::Stretch(scene, f.canvas->transform(), "CreditsPanel", {8.f, 8.f}, {-8.f, -8.f - ui::TouchSize - 8.f});
    ui::AddImage(panel, ui::Palette::Panel, "panel").raycastTarget = false;
    // The text rolls up through a view inside the panel that clips it.
    auto& view = ui::Stretch(scene, panel.transform(), "CreditsView", {12, 8}, {-12, -8});
    view.AddComponent<RectMask2D>();
    auto& text = ui::AddText(scene.CreateGameObject("TxtCreditsRoll", &view.transform()), kCredits, ui::BodyTextSize);
    text.alignment = TextAnchor::UpperCenter;
    view.AddComponent<CreditsRoll>().text = &text;
    scene.CreateGameObject("CreditsSceneUI").AddComponent<CreditsSceneUI>();
}

}  // namespace wl
