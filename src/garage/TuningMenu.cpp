#include "garage/TuningMenu.h"

#include "data/SettingsKeys.h"
#include "garage/BodyTuning.h"
#include "garage/CarSelect.h"
#include "garage/PaintTuning.h"
#include "garage/PerformancesTuning.h"
#include "platform/core/Require.h"
#include "platform/core/Settings.h"
#include "platform/ui/Dropdown.h"

namespace wl {

namespace {

// Lists the choices and shows the stored one without firing the chooser.
void Fill(Dropdown* dropdown, const std::vector<std::string>& names, const std::string& key)
{
    if (!dropdown) return;
    dropdown->ClearOptions();
    dropdown->AddOptions(names);
    const int stored = Settings::GetInt(key, 0);
    dropdown->SetValueWithoutNotify(stored >= 0 && stored < static_cast<int>(names.size()) ? stored : 0);
    dropdown->RefreshShownValue();
}

template <class F>
void OnChange(Dropdown* dropdown, F&& call)
{
    if (dropdown) dropdown->onValueChanged.AddListener(std::forward<F>(call));
}

}  // namespace

void TuningMenu::Start()
{
    auto& body = Require(bodyTuning, "TuningMenu.bodyTuning");
    auto& paint = Require(paintTuning, "TuningMenu.paintTuning");
    auto& perf = Require(performancesTuning, "TuningMenu.performancesTuning");
    OnChange(kitDropdown, [&body](int v) { body.SetKit(v); });
    OnChange(spoilerDropdown, [&body](int v) { body.SetSpoiler(v); });
    OnChange(wheelsDropdown, [&body](int v) { body.SetWheels(v); });
    OnChange(paintDropdown, [&paint](int v) { paint.SetPaint(v); });
    OnChange(neonDropdown, [&paint](int v) { paint.SetNeonPaint(v); });
    OnChange(stageDropdown, [&perf](int v) { perf.SetPerformance(v); });
    auto& cars = Require(carSelect, "TuningMenu.carSelect");
    cars.onCarShown.AddListener([this](int car) { ShowCar(car); });
    cars.onOwnershipShown.AddListener([this](bool owned) { SetChoosersEnabled(owned); });
    ShowCar(cars.carSelected);
    SetChoosersEnabled(cars.shownCarOwned);
}

void TuningMenu::SetChoosersEnabled(bool enabled)
{
    for (Dropdown* d : {kitDropdown, spoilerDropdown, wheelsDropdown, paintDropdown, neonDropdown, stageDropdown})
        if (d) {
            d->interactable = enabled;
            if (!enabled) d->Hide();
        }
}

void TuningMenu::ShowCar(int car)
{
    shownCar = car;
    Require(bodyTuning, "TuningMenu.bodyTuning").SetCarSelected(car);
    Require(paintTuning, "TuningMenu.paintTuning").SetCarSelected(car);
    Require(performancesTuning, "TuningMenu.performancesTuning").SetCarSelected(car);
    const CarParts none;
    const CarParts& parts = car >= 0 && car < static_cast<int>(partNames.size()) ? partNames[static_cast<size_t>(car)]
                                                                                 : none;
    Fill(kitDropdown, parts.kits, SettingsKeys::BodyKit(car));
    Fill(spoilerDropdown, parts.spoilers, SettingsKeys::Spoiler(car));
    Fill(wheelsDropdown, parts.wheels, SettingsKeys::Wheels(car));
    Fill(paintDropdown, paintNames, SettingsKeys::BodyPaint(car));
    Fill(neonDropdown, neonNames, SettingsKeys::NeonColor(car));
    Fill(stageDropdown, stageNames, SettingsKeys::PerformanceStage(car));
}

}  // namespace wl
