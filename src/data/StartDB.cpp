#include "data/StartDB.h"

#include "data/DBManager.h"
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
}

}  // namespace wl
