#pragma once
#include "platform/core/Component.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace wl {

class DBManager;
class RankingManager;

// Start-up: places the game database, trims the stored results, adds a row for
// every track file the tracks table lacks and sets the catalogue's prices to
// content/economy.json's when it starts;
// with a score manager, places and checks the legacy score database too (a damaged
// file of either is recovered at this first opening).
class StartDB : public Component {
public:
    void Start() override;

    wl::DBManager* DBManager = nullptr;  // the scene's data store (set by the scene builder)
    RankingManager* rankingManager = nullptr;  // optional: the legacy score store
    // Id and name of every track file (content/tracks), set by the scene builder. A
    // track the table lacks goes on sale at economy.json's price for it, or at the
    // dearest track's there when the file doesn't price it.
    std::vector<std::pair<int32_t, std::string>> trackFiles;
};

}  // namespace wl
