#include "race/Pause.h"

#include "race/EscToMenu.h"

#include "platform/audio/AudioListener.h"
#include "platform/core/Require.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "flags/StaticVars.h"

namespace wl {

void Pause::Resume()
{
    Time::SetTimeScale(1.f);
    AudioListener::pause = false;
    gameIsPaused = false;
}

void Pause::PauseGame()
{
    if (!StaticVars::start) return;
    if (gameIsPaused) {
        Resume();
        Require(PauseMenu, "Pause.PauseMenu").SetActive(false);
        Require(CarUI, "Pause.CarUI").SetActive(true);
    } else {
        // Pausing (P or the gamepad's start) during the Escape slow motion ends it first:
        // one panel at a time, and the slow motion is not waiting under the pause.
        if (auto* slow = scene().FindObjectOfType<EscToMenu>()) slow->Resume();
        Require(PauseMenu, "Pause.PauseMenu").SetActive(true);
        Require(CarUI, "Pause.CarUI").SetActive(false);
        Time::SetTimeScale(0.f);
        AudioListener::pause = true;
        gameIsPaused = true;
    }
}

void Pause::GoToGarage()
{
    if (gameIsPaused) Resume();
    StaticVars::RestoreVars();
    SceneManager::LoadScene(GarageScene);
}

void Pause::Restart()
{
    if (gameIsPaused) {
        Resume();
        Require(PauseMenu, "Pause.PauseMenu").SetActive(false);
        Require(CarUI, "Pause.CarUI").SetActive(true);
    }
    SceneManager::LoadScene(scene().name());
}

}  // namespace wl
