/*
 * Builds just the shared race widgets and discards the handles returned.
 */
#include "scenes/RaceSpineScene.h"

#include "platform/core/Scene.h"
#include "scenes/RaceUI.h"

namespace wl {

void BuildRaceSpineScene(Scene& scene) { BuildRaceUI(scene); }

}  // namespace wl
