#pragma once
#include "platform/core/Prefab.h"
#include "vehicles/CarDefinition.h"

#include <vector>

namespace wl {

// The player's car model for a race: the drivable car with LoaderBodyTuning over its
// part alternatives and LoaderPaintTuning over its materials, so it fits the body
// kit, spoiler and wheels and wears the paint and neon stored for it.
Prefab RacePlayerCarPrefab(CarDefinition car);

// Every car of the garage list, in garage order, as race models (CarSpawn.Cars).
std::vector<Prefab> RacePlayerCarPrefabs(const std::vector<CarDefinition>& cars);

}  // namespace wl
