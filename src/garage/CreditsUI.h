#pragma once
#include "data/Purchase.h"
#include "platform/core/Component.h"
#include "platform/ui/Event.h"

#include <cstdint>

namespace wl {

class DBManager;
class Text;

// Shows the player's balance and is the garage's one way to spend credits: the car
// and track screens read `credits` to enable their buy buttons and buy through it.
class CreditsUI : public Component {
public:
    void Start() override;

    void LoadCredits();
    // Lowers the stored balance by amount (whatever it is) and shows the result.
    void SubtractCredits(int32_t amount);

    // Purchases as the screens make them: the store checks the balance again and
    // pays and marks ownership in one transaction; the balance it returns is shown.
    Purchase BuyCar(int32_t idCar);
    Purchase BuyTrack(int32_t idTrack);
    Purchase BuyStage(int32_t carId, int32_t stage, int32_t cost);
    int32_t StagesBought(int32_t carId) const;

    int32_t credits = 0;           // the balance as last read from or written to the store
    Text* txtCredits = nullptr;    // "Credits: " + credits
    GameObject* DBManagerGO = nullptr;  // carries the scene's DBManager

    // Fired with the new balance after every load, subtraction or purchase, so the
    // buy buttons of both screens follow the balance.
    Event<int32_t> onCreditsChanged;

private:
    DBManager& Store() const;
    void Show(int32_t balance);
};

}  // namespace wl
