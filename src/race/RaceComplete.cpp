/*
 * Settles a finished race: RaceIsComplete reads clock, health and wreck count, fills the panel,
 * works out the credits and hands reward and result to the store in one call. Start looks up the
 * player's vehicle beforehand, as its health is part of the sum. A std::exception from the store
 * is kept in storeError_ and shown on the panel instead of being passed on.
 */
#include "race/RaceComplete.h"

#include "data/DBManager.h"
#include "platform/core/Log.h"
#include "platform/core/Require.h"
#include "platform/core/Scene.h"
#include "platform/ui/Text.h"
#include "race/CarSpawn.h"
#include "race/Chronometer.h"
#include "race/Opponents.h"
#include "vehicles/WheelVehicle.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace wl {

void RaceComplete::Start() { FindPlayerVehicle(); }

void RaceComplete::FindPlayerVehicle()
{
    auto players = scene().FindGameObjectsWithTag("Player");
    Log::Info("Buscando vehicle Player");
    if (players.empty()) {
        Log::Info("No se encontro Player");
        return;
    }
    // The first tagged object with a WheelVehicle wins; if none has one, vehicle ends up null.
    for (GameObject* p : players) {
        vehicle = p->GetComponent<WheelVehicle>();
        if (vehicle) {
            Log::Info("Health: " + std::to_string(vehicle->health));
            return;
        }
    }
}

int32_t RaceComplete::RoundTime(float seconds)
{
    const double wide = static_cast<double>(seconds);
    // So 2.5 gives 2 and 3.5 gives 4.
    const double rounded = std::nearbyint(wide);  // default rounding mode: half to even
    // The range test is negated so that NaN, for which both comparisons are false, throws as well;
    // casting such a value to int32_t would be undefined.
    if (!(rounded >= std::numeric_limits<int32_t>::min() && rounded <= std::numeric_limits<int32_t>::max()))
        throw std::overflow_error("time left out of range: " + std::to_string(wide));
    return static_cast<int32_t>(rounded);
}

int32_t RaceComplete::Reward(int32_t finalTime, int32_t health, int32_t destroyed) const
{
    // Keeps the low 32 bits, so 2147483648 becomes -2147483648. A product of two int32_t values
    // fits in int64_t, so nothing overflows before the wrap.
    auto wrap = [](int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); };
    int32_t a = wrap(int64_t(finalTime) * timeCredits);
    int32_t b = wrap(int64_t(health) * healthCredits);
    int32_t c = wrap(int64_t(destroyed) * opponentsCredits);
    // At the default rates 30 s, 80 health and 2 wrecks give 6000 + 8000 + 2000 = 16000. A clock
    // below zero makes the first term negative and lowers the sum.
    return wrap(int64_t(a) + b + c);
}

void RaceComplete::RaceIsComplete()
{
    if (paid_) return;
    // The three inputs are read before anything is shown, so an out-of-range time throws with the
    // result lines still untouched and paid_ still false.
    const int32_t finalTime = RoundTime(Require(chronometer, "RaceComplete.chronometer").time);
    const int32_t health = Require(vehicle, "RaceComplete.vehicle").health;
    const int32_t destroyed = Require(opponents, "RaceComplete.opponents").GetOpponentsDestroyed();

    Require(RaceCompleteImage, "RaceComplete.RaceCompleteImage").SetActive(true);
    Require(BtnGoToGarage, "RaceComplete.BtnGoToGarage").SetActive(true);
    Require(BtnRestart, "RaceComplete.BtnRestart").SetActive(true);
    if (resultSheet) resultSheet->SetActive(true);

    auto show = [](Text* label, const char* what, const std::string& text) {
        auto& t = Require(label, what);
        t.gameObject().SetActive(true);
        t.text = text;
    };
    show(txtFinalTime, "RaceComplete.txtFinalTime", "Final time: " + std::to_string(finalTime));
    show(txtFinalHealth, "RaceComplete.txtFinalHealth", "Final health: " + std::to_string(health));
    show(txtOpponentsDestroyed, "RaceComplete.txtOpponentsDestroyed",
         "Opponents destroyed: " + std::to_string(destroyed));
    const int32_t credits = Reward(finalTime, health, destroyed);
    show(txtCredits, "RaceComplete.txtCredits", "Credits: " + std::to_string(credits));

    // Marked before writing: a failing store must not pay a second time. The reward
    // and the row go in one transaction, so a failure leaves neither behind.
    paid_ = true;
    // Garage positions count from 0 and stored car ids from 1: position 2 is stored as car 3.
    const int32_t carId = RacedCar() + 1;
    auto& store = Require(dbManager, "RaceComplete.dbManager");
    try {
        // stored_ is set last, after RecordRace has returned, so when stored() is true the reward
        // and balance belong to a completed write.
        balanceAfter_ = store.RecordRace(credits, 1, trackId, carId, finalTime, health, destroyed);
        storedReward_ = credits;
        stored_ = true;
    } catch (const std::exception& e) {
        // The race is over either way: say so, on the panel and to the caller.
        storeError_ = e.what();
        Log::Error("The race result couldn't be stored: " + storeError_);
        if (txtNotSaved) {
            txtNotSaved->gameObject().SetActive(true);
            txtNotSaved->text = "Result not saved: " + storeError_;
        }
    }
}

// Works outside the paid_ guard: each call changes the balance, and an exception goes on to the
// caller.
void RaceComplete::AddCredits(int32_t credits) { Require(dbManager, "RaceComplete.dbManager").ChangeCredits(credits, true); }

int32_t RaceComplete::RacedCar() const
{
    // The car the spawn point created (a position beyond the garage's cars fell
    // back to 0 there); a scene without one raced no car of the list: car 0.
    if (const auto* spawn = scene().FindObjectOfType<CarSpawn>()) return spawn->CarToSpawn;
    Log::Warning("The race has no spawn point; the result is stored for car 0");
    return 0;
}

// Writes a result row without any reward, and neither checks nor sets paid_, so repeated calls
// each reach the store.
void RaceComplete::CreateResults(int32_t finalTime, int32_t finalHealth, int32_t opponentsDestroyed)
{
    const int32_t carId = RacedCar() + 1;
    Require(dbManager, "RaceComplete.dbManager").CreateResults(1, trackId, carId, finalTime, finalHealth, opponentsDestroyed);
}

}  // namespace wl
