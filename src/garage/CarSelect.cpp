/*
 * Runs the garage's car choice: shows one model at a time with its figures and decides whether it
 * can be raced, bought or is still locked. UpdateCarSelected is the centre; the drop-down, a
 * purchase and an unlock all pass through it, and it ends in ShowDisplay. Three numberings meet
 * here: the drop-down position, the index in carList, and the database id, which counts from 1.
 * The cars list is a copy of the table, so it is loaded again after each purchase or unlock before
 * the display is refreshed.
 */
#include "garage/CarSelect.h"

#include "data/DBManager.h"
#include "data/SettingsKeys.h"
#include "garage/CreditsUI.h"
#include "garage/GarageText.h"
#include "garage/RaceSelect.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Require.h"
#include "platform/core/Settings.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Text.h"
#include "flags/StaticVars.h"
#include "vehicles/Damage.h"
#include "vehicles/WheelVehicle.h"

#include <cstdio>

namespace wl {

std::string GeneralNumber(float value)
{
    char buffer[32];
    // Seven significant digits hide float noise and trailing zeros: 1200.0f prints as "1200" and
    // 0.1f as "0.1".
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return buffer;
}

std::string CarSelect::LockMessage(int tracksRequired, const std::string& masterName)
{
    return "Locked car\n You must finish " + std::to_string(tracksRequired) + " tracks on the " + masterName +
           " to unlock it.";
}

void CarSelect::Start()
{
    Log::Info("Start");
    // The flags outlive scene loads, so those of the last race are cleared on entering the garage.
    StaticVars::RestoreVars();
    LoadCarsList();
    // Needs the records loaded above. It also empties the message line, so the announcement has to
    // come after it.
    UpdateCarSelected(0);
    AnnounceReadyToUnlock();
    if (m_Dropdown) {
        Dropdown* dropdown = m_Dropdown;
        m_Dropdown->onValueChanged.AddListener([this, dropdown](int) { DropdownValueChanged(*dropdown); });
    }
    // A changed balance can make the shown car affordable or not without a new selection.
    if (creditsUI) creditsUI->onCreditsChanged.AddListener([this](int32_t) { RefreshBuyButton(); });
}

void CarSelect::AnnounceReadyToUnlock()
{
    std::vector<std::string> ready;
    for (const Cars& entry : carList) {
        // Id 1 is expected at index 0 of cars; entries without a record are passed over.
        const int index = entry.bdId - 1;
        if (index < 0 || index >= static_cast<int>(cars.size())) continue;
        if (cars[static_cast<size_t>(index)].Bought != Car::kLocked) continue;
        // Only announces the car. The unlock itself is written when the player selects it, in
        // IsLocked.
        if (DBManagerGO->NumberOfTracksCompleted(entry.idCarMaster) >= entry.numberOfTracksRequired)
            ready.push_back(entry.name);
    }
    if (!ready.empty()) SetMessage(garagetext::ReadyToUnlock(ready));
}

void CarSelect::FixedUpdate() { transform().Rotate(Vec3(0.f, kStandDegreesPerStep, 0.f)); }

// Replaces the whole list, so pointers obtained from ShownRecord before this call must not be used
// after it.
void CarSelect::LoadCarsList() { cars = Require(DBManagerGO, "CarSelect.DBManagerGO").GetCars(); }

void CarSelect::DropdownValueChanged(Dropdown& dropdown) { UpdateCarSelected(dropdown.value()); }

const Car* CarSelect::ShownRecord() const
{
    // Relies on the records being in id order without gaps: id 3 is read from index 2.
    const int index = carSelectedId - 1;
    if (index < 0 || index >= static_cast<int>(cars.size())) return nullptr;
    return &cars[static_cast<size_t>(index)];
}

void CarSelect::UpdateCarSelected(int position)
{
    carSelectedDDMPos = position;
    bool claimed = false;
    for (size_t i = 0; i < carList.size(); ++i) {
        Cars& entry = carList[i];
        auto& mesh = Require(entry.CarMesh, "CarSelect.carList CarMesh");
        // Every model is hidden in this pass, and the chosen one is switched on after the loop.
        mesh.SetActive(false);
        entry.wheelVehicle = mesh.GetComponent<WheelVehicle>();
        if (entry.wheelVehicle) entry.wheelVehicle->manualHandbrake = true;
        if (entry.orderInDropDownCarList == position) {
            carSelected = static_cast<int>(i);
            carSelectedId = entry.bdId;
            claimed = true;
        }
    }
    if (!claimed) Log::Warning("CarSelect: no car at drop-down position " + std::to_string(position));
    // When no entry claimed the position, carSelected still holds the earlier choice, which is
    // shown again if it is a valid index.
    if (carSelected < 0 || carSelected >= static_cast<int>(carList.size())) return;
    const Cars& shown = carList[static_cast<size_t>(carSelected)];
    shown.CarMesh->SetActive(true);
    // Stores the index in carList, not the drop-down position or the database id; the per-car
    // tuning keys use a car number too.
    Settings::SetInt(SettingsKeys::CarSelected, carSelected);
    FillStats(shown);
    // Clears the text left by the previous car, so a caller with something to say must set it
    // after this method returns.
    SetMessage("");
    onCarShown.Invoke(carSelected);

    const Car* record = ShownRecord();
    if (!record) {
        Log::Warning("CarSelect: the cars table has no car with Id " + std::to_string(carSelectedId));
        ShowDisplay(Display::Locked);
        return;
    }
    if (record->Bought == Car::kLocked) {
        // This call can do more than answer: when enough tracks are finished it unlocks the car,
        // reloads the records and runs this method again for the same position before returning
        // false.
        if (IsLocked(shown.numberOfTracksRequired, shown.idCarMaster)) {
            Log::Info("Coche bloqueado");
            ShowDisplay(Display::Locked);
            return;
        }
        Log::Info("Coche desbloqueado");
        Require(txtLocked, "CarSelect.txtLocked").gameObject().SetActive(false);
        // The reload inside IsLocked has replaced the list that record pointed into, so it is
        // looked up again.
        record = ShownRecord();
        if (record && record->Bought != Car::kOnSale) {
            Log::Info("Cosa");
            ShowDisplay(Display::Owned);
        } else {
            ShowDisplay(Display::OnSale);
        }
        return;
    }
    Require(txtLocked, "CarSelect.txtLocked").gameObject().SetActive(false);
    ShowDisplay(record->Bought != Car::kOnSale ? Display::Owned : Display::OnSale);
}

void CarSelect::FillStats(const Cars& entry)
{
    GameObject& mesh = *entry.CarMesh;
    const auto* body = mesh.GetComponent<RigidBody>();
    const auto* damage = mesh.GetComponent<Damage>();
    const WheelVehicle* vehicle = entry.wheelVehicle;
    // Require guards each part, since the figures come from the model's own components and not
    // from the database.
    Require(txtWeight, "CarSelect.txtWeight").text =
        "Weight: " + GeneralNumber(Require(body, "CarSelect car model's RigidBody").mass()) + " kg";
    Require(txtResistance, "CarSelect.txtResistance").text =
        "Resistance: " + GeneralNumber(Require(damage, "CarSelect car model's Damage").initialHealth());
    const auto& v = Require(vehicle, "CarSelect car model's WheelVehicle");
    Require(txtBoostAmount, "CarSelect.txtBoostAmount").text = "Boost amount: " + GeneralNumber(v.MaxBoost());
    Require(txtBoostForce, "CarSelect.txtBoostForce").text = "Boost force: " + GeneralNumber(v.BoostForce());
    Require(txtMaxSpeed, "CarSelect.txtMaxSpeed").text = "Max. speed: " + std::to_string(v.GetMaxSpeed()) + " km/h";
}

void CarSelect::ShowDisplay(Display display)
{
    auto& price = Require(txtPrice, "CarSelect.txtPrice");
    auto& buy = Require(btnBuyCar, "CarSelect.btnBuyCar");
    auto& locked = Require(txtLocked, "CarSelect.txtLocked");
    // Only an owned car can start a race; price and buy button belong to a car on sale, and the
    // lock text to a locked one.
    Require(raceSelect, "CarSelect.raceSelect").SetActiveBtnStart(display == Display::Owned);
    price.gameObject().SetActive(display == Display::OnSale);
    buy.gameObject().SetActive(display == Display::OnSale);
    locked.gameObject().SetActive(display == Display::Locked);
    if (display == Display::OnSale) RefreshBuyButton();
    if (display == Display::Locked) {
        // carSelected is a valid index here because UpdateCarSelected returns early otherwise.
        const Cars& shown = carList[static_cast<size_t>(carSelected)];
        // idCarMaster counts from 1, so 3 names carList[2]; a number outside the list shows "?".
        const int master = shown.idCarMaster - 1;
        const std::string masterName =
            master >= 0 && master < static_cast<int>(carList.size()) ? carList[static_cast<size_t>(master)].name : "?";
        const int finished =
            DBManagerGO ? DBManagerGO->NumberOfTracksCompleted(shown.idCarMaster) : 0;
        locked.text = LockMessage(shown.numberOfTracksRequired, masterName) + "\n" +
                      garagetext::LockProgress(finished, shown.numberOfTracksRequired, masterName);
    }
    shownCarOwned = display == Display::Owned;
    if (raceSelect) raceSelect->carMissing = display == Display::Locked ? "Unlock the car first" : "Buy the car first";
    onOwnershipShown.Invoke(shownCarOwned);
}

void CarSelect::SetMessage(const std::string& text)
{
    // The message line is optional; without it messages are dropped. An empty text hides the
    // object.
    if (!txtMessage) return;
    txtMessage->text = text;
    txtMessage->gameObject().SetActive(!text.empty());
}

void CarSelect::ExplainBuyCar()
{
    const Car* record = ShownRecord();
    if (!record || record->Bought != Car::kOnSale) return;
    const int32_t credits = Require(creditsUI, "CarSelect.creditsUI").credits;
    // Subtracts in 64 bits so the difference can't overflow. A price of 500 with a balance of 320
    // reports 180 missing; with enough credits the message stays as it is.
    if (credits < record->Cost) SetMessage(garagetext::NeedMoreCredits(int64_t(record->Cost) - credits));
}

void CarSelect::RefreshBuyButton()
{
    const Car* record = ShownRecord();
    if (!record || record->Bought != Car::kOnSale) return;
    Require(txtPrice, "CarSelect.txtPrice").text = "Price: " + std::to_string(record->Cost);
    // A balance equal to the price is enough to buy.
    Require(btnBuyCar, "CarSelect.btnBuyCar").interactable =
        Require(creditsUI, "CarSelect.creditsUI").credits >= record->Cost;
}

bool CarSelect::IsLocked(int tracks, int carMasterId)
{
    const int completed = Require(DBManagerGO, "CarSelect.DBManagerGO").NumberOfTracksCompleted(carMasterId);
    Log::Info("tracks: " + std::to_string(tracks) + " carId: " + std::to_string(carMasterId) +
              " finishedTracks: " + std::to_string(completed));
    // With 3 tracks required, 2 finished keep the car locked, while the third lets the code below
    // unlock it.
    if (completed < tracks) return true;
    // The order matters: the unlock is written first, then the records are read again, and only
    // then is the car shown, so the repeated selection finds the new state.
    DBManagerGO->UnlockCar(carSelectedId);
    LoadCarsList();
    UpdateCarSelected(carSelectedDDMPos);
    return false;
}

void CarSelect::BuyCar()
{
    // BuyCar takes the database id, and the returned purchase tells whether it went through and
    // the balance.
    const Purchase p = Require(creditsUI, "CarSelect.creditsUI").BuyCar(carSelectedId);
    if (!p.bought())
        Log::Warning("CarSelect: car " + std::to_string(carSelectedId) + " not bought (balance " +
                     std::to_string(p.credits) + ")");
    // Reloads after a refusal too, so the display matches the table either way.
    LoadCarsList();
    UpdateCarSelected(carSelectedDDMPos);
    // Set last because UpdateCarSelected empties the message line. The price comes from the
    // reloaded record.
    if (p.bought() && carSelected >= 0 && carSelected < static_cast<int>(carList.size()))
        if (const Car* record = ShownRecord())
            SetMessage(garagetext::Bought(carList[static_cast<size_t>(carSelected)].name, record->Cost));
}

}  // namespace wl
