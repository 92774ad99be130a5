#pragma once
#include "platform/core/Component.h"

namespace wl {

class DBManager;
class RankingManager;

// Start-up: places the game database, trims the stored results and sets the
// catalogue's prices to content/economy.json's when it starts;
// with a score manager, places and checks the legacy score database too (a damaged
// file of either is recovered at this first opening).
class StartDB : public Component {
public:
    void Start() override;

    wl::DBManager* DBManager = nullptr;  // the scene's data store (set by the scene builder)
    RankingManager* rankingManager = nullptr;  // optional: the legacy score store
};

}  // namespace wl
