#include "scenes/SceneList.h"

#include "platform/core/SceneManager.h"
#include "scenes/RaceSpineScene.h"

namespace wl {

void RegisterAllScenes()
{
    SceneManager::Register("RaceSpine", BuildRaceSpineScene);
}

const char* FirstSceneName() { return "RaceSpine"; }

}  // namespace wl
