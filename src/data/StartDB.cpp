#include "data/StartDB.h"

#include "data/DBManager.h"
#include "platform/core/Log.h"

namespace wl {

void StartDB::Start()
{
    if (!DBManager) {
        Log::Error("StartDB on '" + name() + "' has no DBManager: the game database was not loaded");
        return;
    }
    DBManager->LoadDB();
}

}  // namespace wl
