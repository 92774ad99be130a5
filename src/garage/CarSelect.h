#pragma once
#include "data/Car.h"
#include "platform/core/Component.h"
#include "platform/ui/Event.h"

#include <string>
#include <vector>

namespace wl {

class Button;
class CreditsUI;
class DBManager;
class Dropdown;
class RaceSelect;
class Text;
class WheelVehicle;

// The car chooser of the garage: shows one car model at a time on the turning
// stand with its stats, and for that car either the owned display (the race may
// start), the on-sale display (price and buy button) or the locked display (what
// to finish to unlock it). Stores the shown car as "CarSelected", unlocks a locked
// car once its master car has finished enough tracks, and sells cars.
class CarSelect : public Component {
public:
    // One car model placed in the garage.
    struct Cars {
        std::string name;
        GameObject* CarMesh = nullptr;        // display model: rigid body, WheelVehicle, Damage
        WheelVehicle* wheelVehicle = nullptr; // found on CarMesh at every refresh
        int idCarMaster = 0;                  // 1-based position in carList of the master car
        int numberOfTracksRequired = 3;
        int orderInDropDownCarList = 0;       // drop-down position that selects this entry
        int bdId = 1;                         // Id in the cars table
    };

    void Start() override;
    void FixedUpdate() override;  // turns the stand

    void UpdateCarSelected(int position);
    void SelectCar(int i) { UpdateCarSelected(i); }
    void DropdownValueChanged(Dropdown& dropdown);
    void BuyCar();
    bool IsLocked(int tracks, int carMasterId);
    void LoadCarsList();

    // Shows and enables the buy button for the shown car against the current
    // balance (after a purchase on either screen).
    void RefreshBuyButton();

    // "Locked car\n You must finish N tracks on the MASTER to unlock it."
    static std::string LockMessage(int tracksRequired, const std::string& masterName);

    std::vector<Cars> carList;
    Dropdown* m_Dropdown = nullptr;
    DBManager* DBManagerGO = nullptr;
    CreditsUI* creditsUI = nullptr;
    RaceSelect* raceSelect = nullptr;
    Text* txtWeight = nullptr;
    Text* txtResistance = nullptr;
    Text* txtBoostAmount = nullptr;
    Text* txtBoostForce = nullptr;
    Text* txtMaxSpeed = nullptr;
    Text* txtPrice = nullptr;
    Button* btnBuyCar = nullptr;
    Text* txtLocked = nullptr;
    // Tells the player what happened or why a control is disabled (a purchase, a
    // balance too low); cleared when another car is shown.
    Text* txtMessage = nullptr;

    int carSelected = 0;        // index in carList of the shown car
    int carSelectedDDMPos = 0;  // drop-down position of the last refresh
    int carSelectedId = 0;      // bdId of the shown car
    std::vector<Car> cars;      // the cars table as last read

    // Fired with carSelected after every refresh that shows a car (the tuning
    // menu follows it).
    Event<int> onCarShown;
    // Fired after every refresh with whether the shown car is owned (tuning is for
    // owned cars only).
    Event<bool> onOwnershipShown;
    bool shownCarOwned = false;

    // Says why the buy button is disabled (bound to its disabled press).
    void ExplainBuyCar();
    // The line above the car's buttons: why a press did nothing, what was bought.
    void SetMessage(const std::string& text);

    static constexpr float kStandDegreesPerStep = 0.1f;  // degrees per physics step

private:
    enum class Display { Owned, OnSale, Locked };
    // A locked car opens only when it is shown: names, on entering the garage, the
    // locked cars whose master car has finished enough tracks, so the player looks.
    void AnnounceReadyToUnlock();
    const Car* ShownRecord() const;
    void FillStats(const Cars& entry);
    void ShowDisplay(Display display);
};

// Numbers as the stat labels write them: up to seven significant digits, a whole
// value without a decimal point.
std::string GeneralNumber(float value);

}  // namespace wl
