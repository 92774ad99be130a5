#include "scenes/SceneList.h"

#include "platform/core/SceneManager.h"
#include "scenes/BootScene.h"
#include "scenes/CreditsScene.h"
#include "scenes/GarageScene.h"
#include "scenes/RaceSpineScene.h"
#include "scenes/RenderDemoScene.h"
#include "scenes/ScoresScene.h"
#include "scenes/SqlConsoleScene.h"

namespace wl {

void RegisterAllScenes()
{
    SceneManager::Register("Boot", BuildBootScene);
    SceneManager::Register("Garage", BuildGarageScene);
    SceneManager::Register("Scores", BuildScoresScene);
    SceneManager::Register("SqlConsole", BuildSqlConsoleScene);
    SceneManager::Register("Credits", BuildCreditsScene);
    SceneManager::Register("RaceSpine", BuildRaceSpineScene);
    SceneManager::Register("RenderDemo", BuildRenderDemoScene);
}

const char* FirstSceneName() { return "Boot"; }

}  // namespace wl
