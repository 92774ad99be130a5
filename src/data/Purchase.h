#pragma once
#include <cstdint>

namespace wl {

// How a purchase through the data store ended.
enum class PurchaseStatus {
    Bought,            // price taken and item owned, together
    AlreadyOwned,      // nothing taken
    Locked,            // a locked car can't be bought until it is unlocked
    NotEnoughCredits,  // the balance is below the price
    NoSuchItem,        // no row with that id
};

// The outcome of a purchase and the balance after it.
struct Purchase {
    PurchaseStatus status;
    int32_t credits;  // balance after the attempt (unchanged unless bought)

    bool bought() const { return status == PurchaseStatus::Bought; }
};

}  // namespace wl
