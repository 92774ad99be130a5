#include "data/StartDB.h"

#include "data/DBManager.h"
#include "data/Economy.h"
#include "data/RankingManager.h"
#include "platform/core/Log.h"

#include <exception>

namespace wl {

void StartDB::Start()
{
    if (rankingManager) {
        // Its own step: a score file that can't be opened doesn't keep the game's from loading.
        try {
            rankingManager->AbrirDB();
            rankingManager->CerrarDB();
        } catch (const std::exception& e) {
            rankingManager->CerrarDB();
            Log::Error(std::string("The score database couldn't be opened: ") + e.what());
        }
    }
    if (!DBManager) {
        Log::Error("StartDB on '" + name() + "' has no DBManager: the game database was not loaded");
        return;
    }
    DBManager->LoadDB();
    // Prices come from the content, so a new price list reaches a database placed before it.
    const int32_t repriced = DBManager->UpdatePrices(LoadEconomy(DefaultEconomyFile()));
    if (repriced > 0) Log::Info("Prices of " + std::to_string(repriced) + " catalogue rows brought to the content's");
}

}  // namespace wl
