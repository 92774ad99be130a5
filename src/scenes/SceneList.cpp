#include "scenes/SceneList.h"

#include "platform/core/SceneManager.h"
#include "scenes/BootScene.h"
#include "scenes/RaceSpineScene.h"
#include "scenes/RenderDemoScene.h"

namespace wl {

void RegisterAllScenes()
{
    SceneManager::Register("Boot", BuildBootScene);
    SceneManager::Register("RaceSpine", BuildRaceSpineScene);
    SceneManager::Register("RenderDemo", BuildRenderDemoScene);
}

const char* FirstSceneName() { return "Boot"; }

}  // namespace wl
