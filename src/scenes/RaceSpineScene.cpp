#include "scenes/RaceSpineScene.h"

#include "platform/core/Scene.h"

namespace wl {

void BuildRaceSpineScene(Scene& scene)
{
    scene.CreateGameObject("RaceSpine");
}

}  // namespace wl
