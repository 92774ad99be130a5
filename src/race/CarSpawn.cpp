/*
 * Creates the player's car at the spawn point and fits it with its stored parts. CarSpawn does its
 * work in Awake and LoaderBodyTuning in Start, where it reads the choices for its CarNumber and
 * shows one part from each list.
 */
#include "race/CarSpawn.h"

#include "data/SettingsKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"
#include "vehicles/WheelVehicle.h"

namespace wl {

void CarSpawn::Awake()
{
    if (CarToSpawn < 0 || CarToSpawn >= static_cast<int32_t>(Cars.size())) {
        Log::Warning("Car " + std::to_string(CarToSpawn) + " is not in this race's car list; spawning car 0");
        CarToSpawn = 0;
    }
    // An empty list also fails the range check above, so both messages are logged; returning here
    // avoids indexing it and leaves vehicle and car_ null.
    if (Cars.empty()) {
        Log::Error("CarSpawn has no car models");
        return;
    }
    GameObject& car = scene().Instantiate(Cars[static_cast<size_t>(CarToSpawn)], transform().position(),
                                          transform().rotation());
    Log::Info("Spawn: " + std::to_string(CarToSpawn));
    vehicle = car.GetComponent<WheelVehicle>();
    car.tag = "Player";
    car_ = &car;
}

// Falls back to car_ for a model without a WheelVehicle on its top object; null if nothing was
// spawned.
GameObject* CarSpawn::GetCar() const { return vehicle ? &vehicle->gameObject() : car_; }

namespace {
// Hides every alternative, then shows the chosen one (0 when the stored choice
// doesn't exist for this car).
void ShowOnly(std::vector<GameObject*>& parts, int32_t& chosen, const char* what, int32_t carNumber)
{
    if (parts.empty()) return;
    if (chosen < 0 || chosen >= static_cast<int32_t>(parts.size())) {
        Log::Warning("Car " + std::to_string(carNumber) + " has no " + what + " " + std::to_string(chosen) +
                     "; showing " + what + " 0");
        // Written through the reference, so the caller's field shows what is fitted; the stored
        // setting is not changed.
        chosen = 0;
    }
    for (GameObject* p : parts)
        if (p) p->SetActive(false);
    if (GameObject* p = parts[static_cast<size_t>(chosen)]) p->SetActive(true);
}
}  // namespace

void LoaderBodyTuning::Start()
{
    KitSelected = Settings::GetInt(SettingsKeys::BodyKit(CarNumber));
    SpoilerSelected = Settings::GetInt(SettingsKeys::Spoiler(CarNumber));
    WheelsSelected = Settings::GetInt(SettingsKeys::Wheels(CarNumber));
    ShowOnly(Kits, KitSelected, "body kit", CarNumber);
    ShowOnly(Spoilers, SpoilerSelected, "spoiler", CarNumber);
    int32_t wheels = WheelsSelected;
    for (auto* arr : {&WheelFL, &WheelFR, &WheelRL, &WheelRR}) {
        // A fresh copy per corner keeps one list's correction from affecting the next. With 3
        // stored, a corner with two designs shows 0, while one with four still shows 3.
        int32_t w = wheels;
        ShowOnly(*arr, w, "wheel design", CarNumber);
    }
}

}  // namespace wl
