/*
 * Keeps the garage model in step with the stored body choices. A setter checks the index and
 * writes it to the settings, then LoadBodyTuning reads all three choices back and shows the
 * matching parts. CarSelected decides both the settings keys and the part lists, so it has to be
 * set before anything is loaded or stored.
 */
#include "garage/BodyTuning.h"

#include "data/SettingsKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace wl {

int ShowOnePart(const std::vector<GameObject*>& parts, int index, const std::string& what)
{
    // A car without alternatives of this kind has nothing to switch, so the index comes back
    // unchanged and unchecked.
    if (parts.empty()) return index;
    if (index < 0 || index >= static_cast<int>(parts.size())) {
        Log::Warning(what + ": no part " + std::to_string(index) + ", showing part 0");
        index = 0;
    }
    // All parts go off before one goes on, so the chosen object ends up active even if it is
    // listed twice. Null entries are skipped.
    for (GameObject* part : parts)
        if (part) part->SetActive(false);
    if (GameObject* shown = parts[static_cast<size_t>(index)]) shown->SetActive(true);
    return index;
}

const BodyTuning::Cars* BodyTuning::SelectedCar() const
{
    if (CarSelected < 0 || CarSelected >= static_cast<int>(CarList.size())) {
        Log::Warning("BodyTuning: no car " + std::to_string(CarSelected));
        return nullptr;
    }
    return &CarList[static_cast<size_t>(CarSelected)];
}

void BodyTuning::SetCarSelected(int car)
{
    CarSelected = car;
    LoadBodyTuning();
}

void BodyTuning::LoadBodyTuning()
{
    // Read before the car is looked up, so the selected indices follow the settings even when
    // CarList has no such car.
    KitSelected = Settings::GetInt(SettingsKeys::BodyKit(CarSelected), 0);
    SpoilerSelected = Settings::GetInt(SettingsKeys::Spoiler(CarSelected), 0);
    WheelsSelected = Settings::GetInt(SettingsKeys::Wheels(CarSelected), 0);
    const Cars* car = SelectedCar();
    if (!car) return;
    const std::string who = "BodyTuning car " + std::to_string(CarSelected);
    ShowOnePart(car->Kits, KitSelected, who + " kit");
    ShowOnePart(car->Spoilers, SpoilerSelected, who + " spoiler");
    ShowOnePart(car->Wheels, WheelsSelected, who + " wheels");
}

void BodyTuning::StoreChoice(const std::string& key, int index, const std::vector<GameObject*> Cars::*list,
                             const char* what)
{
    const Cars* car = SelectedCar();
    // The member pointer picks which of the car's lists limits the index; an empty list refuses
    // every index. Without a matching car there is no list to check against, and the choice is
    // stored as given.
    if (car && (index < 0 || index >= static_cast<int>((car->*list).size()))) {
        Log::Warning(std::string("BodyTuning: car ") + std::to_string(CarSelected) + " has no " + what + " " +
                     std::to_string(index));
        return;
    }
    // Must come before the reload, which takes the choice from the settings and not from the
    // argument.
    Settings::SetInt(key, index);
    LoadBodyTuning();
}

void BodyTuning::SetKit(int kit) { StoreChoice(SettingsKeys::BodyKit(CarSelected), kit, &Cars::Kits, "kit"); }

void BodyTuning::SetSpoiler(int spo)
{
    StoreChoice(SettingsKeys::Spoiler(CarSelected), spo, &Cars::Spoilers, "spoiler");
}

void BodyTuning::SetWheels(int whe)
{
    StoreChoice(SettingsKeys::Wheels(CarSelected), whe, &Cars::Wheels, "wheels");
}

}  // namespace wl
