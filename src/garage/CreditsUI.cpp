/*
 * Sends balance reads and purchases to the store and passes the balance that comes back through
 * Show, which updates the field, the label and the listeners together.
 */
#include "garage/CreditsUI.h"

#include "data/DBManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Require.h"
#include "platform/ui/Text.h"

#include <string>

namespace wl {

void CreditsUI::Start() { LoadCredits(); }

DBManager& CreditsUI::Store() const
{
    auto& holder = Require(DBManagerGO, "CreditsUI.DBManagerGO");
    return Require(holder.GetComponent<DBManager>(), "CreditsUI.DBManagerGO's DBManager");
}

void CreditsUI::LoadCredits() { Show(Store().GetCredits()); }

void CreditsUI::SubtractCredits(int32_t amount) { Show(Store().ChangeCredits(amount, false)); }

Purchase CreditsUI::BuyCar(int32_t idCar)
{
    const Purchase p = Store().PurchaseCar(idCar);
    // Shown for a refused purchase too, so the label follows the store's balance either way.
    Show(p.credits);
    return p;
}

Purchase CreditsUI::BuyTrack(int32_t idTrack)
{
    const Purchase p = Store().PurchaseTrack(idTrack);
    Show(p.credits);
    return p;
}

Purchase CreditsUI::BuyStage(int32_t carId, int32_t stage, int32_t cost)
{
    const Purchase p = Store().PurchaseStage(carId, stage, cost);
    Show(p.credits);
    return p;
}

int32_t CreditsUI::StagesBought(int32_t carId) const { return Store().StagesBought(carId); }

void CreditsUI::Show(int32_t balance)
{
    // Set before the event fires, because RaceSelect's listener ignores the argument and reads
    // this field.
    credits = balance;
    Require(txtCredits, "CreditsUI.txtCredits").text = "Credits: " + std::to_string(credits);
    onCreditsChanged.Invoke(credits);
}

}  // namespace wl
