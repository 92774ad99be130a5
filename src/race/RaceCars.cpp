/*
 * Makes prefabs: callables that build the player's car in a given scene and attach the loaders for
 * its stored tuning. The definition is moved into shared, constant storage, so copies of a
 * callable and the cars it builds use one definition.
 */
#include "race/RaceCars.h"

#include "platform/core/GameObject.h"
#include "race/CarSpawn.h"
#include "race/LoaderPaintTuning.h"
#include "vehicles/TuningParts.h"
#include "vehicles/CarPrefabs.h"

#include <memory>

namespace wl {

Prefab RacePlayerCarPrefab(CarDefinition car)
{
    auto shared = std::make_shared<const CarDefinition>(std::move(car));
    return [shared](Scene& scene) -> GameObject& {
        GameObject& root = BuildPlayerCar(scene, shared);
        auto& tuning = root.AddComponent<LoaderBodyTuning>();
        // A car without TuningParts still gets LoaderBodyTuning, with its default fields, but no
        // LoaderPaintTuning.
        if (const auto* parts = root.GetComponent<TuningParts>()) {
            tuning.CarNumber = parts->CarNumber;
            tuning.Kits = parts->Kits;
            tuning.Spoilers = parts->Spoilers;
            tuning.WheelFR = parts->WheelFR;
            tuning.WheelFL = parts->WheelFL;
            tuning.WheelRR = parts->WheelRR;
            tuning.WheelRL = parts->WheelRL;
            root.AddComponent<LoaderPaintTuning>().CarNumber = parts->CarNumber;
        }
        return root;
    };
}

std::vector<Prefab> RacePlayerCarPrefabs(const std::vector<CarDefinition>& cars)
{
    std::vector<Prefab> out;
    out.reserve(cars.size());
    // Each definition is copied into the by-value parameter, so the prefabs don't depend on the
    // cars list staying alive.
    for (const auto& c : cars) out.push_back(RacePlayerCarPrefab(c));
    return out;
}

}  // namespace wl
