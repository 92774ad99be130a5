#include "scenes/CreditsScene.h"

#include "garage/CreditsSceneUI.h"
#include "platform/core/Log.h"
#include "race/GameController.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/GarageScene.h"
#include "scenes/TrackScene.h"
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
    "The SQL console's sample data is shaped like the Chinook database\n"
    "\n"
    "Thanks for playing!";

}  // namespace

namespace {

// The first track with its opponents (and the player's car on its autopilot)
// driving on their own: no start panel, clock or outcome, and the race flags left
// to CreditsSceneUI. False when the track can't be built.
bool BuildAttractRace(Scene& scene)
{
    try {
        TrackSceneOptions options;
        options.autopilot = true;
        TrackScene race = BuildTrackScene(scene, LoadTrackById(1), options);
        // The driving buttons stay (the autopilot presses them); the start panel and
        // the controller that would clear the flags and end the race go.
        if (race.ui.gameController) race.ui.gameController->SetEnabled(false);
        if (race.ui.startPanel) race.ui.startPanel->SetActive(false);
        return true;
    } catch (const std::exception& e) {
        Log::Warning(std::string("Credits: no race behind the credits: ") + e.what());
        return false;
    }
}

}  // namespace

void BuildCreditsScene(Scene& scene)
{
    const bool race = BuildAttractRace(scene);
    MenuFrame f = BuildMenuFrame(scene, "CREDITS", !race);
    auto& panel = CenteredWidget(scene, f.canvas->transform(), "CreditsPanel", {0.5f, 0.5f}, {0, -30}, {980, 540});
    ui::AddImage(panel, ui::Palette::Panel, "panel").raycastTarget = false;
    auto& text = ui::AddText(ui::Stretch(scene, panel.transform(), "TxtCreditsRoll", {30, 30}, {-30, -30}), kCredits, 30);
    text.alignment = TextAnchor::MiddleCenter;
    scene.CreateGameObject("CreditsSceneUI").AddComponent<CreditsSceneUI>();
}

}  // namespace wl
