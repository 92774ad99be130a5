/*
 * Ties the tuning drop-downs and the stage shop to the car on show. Start wires the choosers to
 * the tuning components and listens to the car screen and the credits; from then on ShowCar
 * reloads everything for a new car, and SetChoosersEnabled follows its ownership. Both end up in
 * ShowStageOffer, which draws the offer, the buy button and the stage chooser from shownCar,
 * stagesBought_ and owned_. Those three must therefore be set before it is called. Choosers are
 * filled silently, so only a player's choice reaches the tuning components.
 */
#include "garage/TuningMenu.h"

#include "data/SettingsKeys.h"
#include "garage/BodyTuning.h"
#include "garage/CarSelect.h"
#include "garage/CreditsUI.h"
#include "garage/GarageText.h"
#include "garage/PaintTuning.h"
#include "garage/PerformancesTuning.h"
#include "platform/core/Require.h"
#include "platform/core/Settings.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Text.h"

#include <exception>

namespace wl {

namespace {

// Lists the choices and shows the stored one without firing the chooser.
void Fill(Dropdown* dropdown, const std::vector<std::string>& names, const std::string& key)
{
    if (!dropdown) return;
    dropdown->ClearOptions();
    dropdown->AddOptions(names);
    const int stored = Settings::GetInt(key, 0);
    // A stored index can be out of range for this car's list, which may be shorter or empty; the
    // first entry is shown then. The stored setting itself isn't changed.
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
    // The listeners hold references to the tuning components, which must live as long as the
    // drop-downs can fire.
    OnChange(kitDropdown, [&body](int v) { body.SetKit(v); });
    OnChange(spoilerDropdown, [&body](int v) { body.SetSpoiler(v); });
    OnChange(wheelsDropdown, [&body](int v) { body.SetWheels(v); });
    OnChange(paintDropdown, [&paint](int v) { paint.SetPaint(v); });
    OnChange(neonDropdown, [&paint](int v) { paint.SetNeonPaint(v); });
    OnChange(stageDropdown, [&perf](int v) { perf.SetPerformance(v); });
    auto& cars = Require(carSelect, "TuningMenu.carSelect");
    cars.onCarShown.AddListener([this](int car) { ShowCar(car); });
    cars.onOwnershipShown.AddListener([this](bool owned) { SetChoosersEnabled(owned); });
    if (btnBuyStage) {
        btnBuyStage->onClick.AddListener([this] { BuyStage(); });
        btnBuyStage->onDisabledPress.AddListener([this] { ExplainBuyStage(); });
    }
    // A changed balance can make the next stage affordable or put it out of reach, so the button
    // is judged again.
    if (creditsUI) creditsUI->onCreditsChanged.AddListener([this](int32_t) { ShowStageOffer(); });
    // The car screen may have shown its car before these listeners existed, so its present state
    // is read once by hand.
    ShowCar(cars.carSelected);
    SetChoosersEnabled(cars.shownCarOwned);
}

void TuningMenu::ShowStageOffer()
{
    // Stands in for a car without an entry in stageOffers. It must outlive offers, which may refer
    // to it.
    const std::vector<StageOffer> none;
    const auto& offers = shownCar >= 0 && shownCar < static_cast<int>(stageOffers.size())
                             ? stageOffers[static_cast<size_t>(shownCar)]
                             : none;
    // Stages count from 1 and offers from 0: with 1 stage bought, next is 2 and its offer is
    // offers[1]. With 3 offers, more turns false once 3 are bought.
    const int next = stagesBought_ + 1;
    const bool more = next <= static_cast<int>(offers.size());
    if (txtStageOffer) {
        if (!owned_) {
            txtStageOffer->text = "Stages are bought for a car you own";
        } else if (!more) {
            txtStageOffer->text = offers.empty() ? "" : "Every stage bought";
        } else {
            const StageOffer& o = offers[static_cast<size_t>(next - 1)];
            txtStageOffer->text = "Stage " + std::to_string(next) + ": +" + std::to_string(o.torquePercent) + "% torque, +" +
                                  std::to_string(o.topSpeedPercent) + "% top speed. Price: " + std::to_string(o.cost);
        }
    }
    if (btnBuyStage) {
        btnBuyStage->gameObject().SetActive(owned_ && more);
        if (more && owned_) {
            // Without a credits display the button stays disabled; a balance equal to the cost is
            // enough.
            btnBuyStage->interactable = creditsUI && creditsUI->credits >= offers[static_cast<size_t>(next - 1)].cost;
            if (btnBuyStageText) btnBuyStageText->text = "BUY STAGE " + std::to_string(next);
        }
    }
    // The stages not bought yet say so in the chooser.
    if (stageDropdown) {
        std::vector<std::string> names = stageNames;
        // Entry 0 is the stage that needs no purchase. With 1 of 3 stages bought, entries 2 and 3
        // are marked; entries past the offers stay plain. The marks go on a copy, so stageNames
        // stays clean for the next car.
        for (size_t k = 1; k < names.size(); ++k)
            if (static_cast<int>(k) > stagesBought_ && k <= offers.size()) names[k] += " (not bought)";
        Fill(stageDropdown, names, SettingsKeys::PerformanceStage(shownCar));
    }
}

void TuningMenu::BuyStage()
{
    // The checks come first because the offer is indexed by shownCar and next below.
    if (!creditsUI || shownCar < 0 || shownCar >= static_cast<int>(stageOffers.size())) return;
    const int next = stagesBought_ + 1;
    const auto& offers = stageOffers[static_cast<size_t>(shownCar)];
    if (next > static_cast<int>(offers.size())) return;
    // The credits display takes car ids from 1, while shownCar and the settings keys count from 0.
    const Purchase p = creditsUI->BuyStage(shownCar + 1, next, offers[static_cast<size_t>(next - 1)].cost);
    Log::Info("Stage " + std::to_string(next) + " of car " + std::to_string(shownCar) + ": " +
              (p.bought() ? "bought" : "not bought") + " (credits " + std::to_string(p.credits) + ")");
    if (p.bought()) {
        // Raised only after a successful purchase, so a refused one leaves the same stage on
        // offer.
        stagesBought_ = next;
        Require(performancesTuning, "TuningMenu.performancesTuning").SetPerformance(next);
        if (carSelect)
            carSelect->SetMessage("Bought stage " + std::to_string(next) + " for " +
                                  garagetext::Amount(offers[static_cast<size_t>(next - 1)].cost) + " credits");
    }
    // Redrawn whatever the outcome, so the offer, button and chooser match the current count.
    ShowStageOffer();
}

void TuningMenu::ExplainBuyStage()
{
    if (!owned_ || !creditsUI || !carSelect || shownCar < 0 || shownCar >= static_cast<int>(stageOffers.size())) return;
    const auto& offers = stageOffers[static_cast<size_t>(shownCar)];
    const int next = stagesBought_ + 1;
    if (next > static_cast<int>(offers.size())) return;
    // Subtracted in 64 bits so that the difference can't overflow. A cost of 500 against 320
    // credits gives 180 missing; at zero or less there is nothing to explain.
    const int64_t missing = int64_t(offers[static_cast<size_t>(next - 1)].cost) - creditsUI->credits;
    if (missing > 0) carSelect->SetMessage(garagetext::NeedMoreCredits(missing));
}

void TuningMenu::SetChoosersEnabled(bool enabled)
{
    // Set before the redraw, which reads it to choose between the offer and the hint about owning
    // the car.
    owned_ = enabled;
    ShowStageOffer();
    for (Dropdown* d : {kitDropdown, spoilerDropdown, wheelsDropdown, paintDropdown, neonDropdown, stageDropdown})
        if (d) {
            d->interactable = enabled;
            if (!enabled) d->Hide();
        }
}

void TuningMenu::ShowCar(int car)
{
    shownCar = car;
    // The components switch car before the choosers do, so a later choice is applied to the car on
    // show.
    Require(bodyTuning, "TuningMenu.bodyTuning").SetCarSelected(car);
    Require(paintTuning, "TuningMenu.paintTuning").SetCarSelected(car);
    Require(performancesTuning, "TuningMenu.performancesTuning").SetCarSelected(car);
    const CarParts none;
    // A car without listed parts gets empty kit, spoiler and wheel choosers, not those of the
    // previous car.
    const CarParts& parts = car >= 0 && car < static_cast<int>(partNames.size()) ? partNames[static_cast<size_t>(car)]
                                                                                 : none;
    Fill(kitDropdown, parts.kits, SettingsKeys::BodyKit(car));
    Fill(spoilerDropdown, parts.spoilers, SettingsKeys::Spoiler(car));
    Fill(wheelsDropdown, parts.wheels, SettingsKeys::Wheels(car));
    Fill(paintDropdown, paintNames, SettingsKeys::BodyPaint(car));
    Fill(neonDropdown, neonNames, SettingsKeys::NeonColor(car));
    // Reset first, so a failed read doesn't carry over the previous car's count; the error is
    // logged and the menu goes on with 0.
    stagesBought_ = 0;
    if (creditsUI) {
        try {
            stagesBought_ = creditsUI->StagesBought(car + 1);
        } catch (const std::exception& e) {
            Log::Error(std::string("The stages bought can't be read: ") + e.what());
        }
    }
    ShowStageOffer();
}

}  // namespace wl
