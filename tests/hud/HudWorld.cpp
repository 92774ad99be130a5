/*
 * Sets up the scene the HUD tests share: flat ground, a car spawn holding one prefab and, if asked
 * for, the race HUD. The constructor builds it all in the runner's Build callback and keeps raw
 * pointers to the spawn object and its component, which the accessors follow later.
 */
#include "HudWorld.h"

#include "platform/core/Scene.h"
#include "support/TestSupport.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "race/CarSpawn.h"
#include "vehicles/CarDefinition.h"
#include "vehicles/CarPrefabs.h"
#include "vehicles/WheelVehicle.h"

namespace wl::test {

namespace {

const CarDefinition& FirstShippedCar()
{
    // Static, so the JSON is loaded on the first call and the returned reference stays valid;
    // at(0) throws if the list is empty.
    static const std::vector<CarDefinition> cars = LoadCarDefinitions(SourceFolder() / "content/cars.json");
    return cars.at(0);
}

}  // namespace

HudWorld::HudWorld(const Options& options)
{
    runner_.Build([&](Scene& s) {
        Box("Ground", {0.f, -0.5f, 0.f}, {2000.f, 1.f, 2000.f});
        spawnGO_ = &s.CreateGameObject("CarSpawn");
        spawnGO_->transform().SetPosition(options.spawnPosition);
        spawnGO_->transform().SetRotation(math::Euler(0.f, options.spawnHeading, 0.f));
        spawn_ = &spawnGO_->AddComponent<CarSpawn>();
        spawn_->Cars = {PlayerCarPrefab(FirstShippedCar())};
        if (options.raceHud) hud_ = BuildRaceHud(s, *spawnGO_, options.miniMapArea);
    });
}

void HudWorld::PressKey(const std::string& key)
{
    // Key changes show from the next frame, so the press comes before the step.
    Input::SetKey(key, true);
    Step();
    Input::SetKey(key, false);
}

GameObject& HudWorld::Box(const std::string& name, Vec3 centre, Vec3 size)
{
    GameObject& go = scene().CreateGameObject(name);
    go.transform().SetPosition(centre);
    go.AddComponent<BoxCollider>().SetSize(size);
    return go;
}

// Neither accessor checks for null: step the world once so the spawn has made its car.
WheelVehicle& HudWorld::car() { return *spawn_->vehicle; }
GameObject& HudWorld::carObject() { return *spawn_->GetCar(); }

float Yaw(const Transform& t) { return t.eulerAngles().y; }

}  // namespace wl::test
