#pragma once
#include "data/DatabaseFile.h"

namespace wl {

// What the game's two save files must hold, and what is salvaged from a damaged one.
// GameDB.sqlite: users (exactly one row), cars, tracks, results, Ranking; salvaged:
// the balance, owned and unlocked cars, owned tracks, results and scores.
DatabaseFormat GameDatabaseFormat();
// RankingDB.sqlite: the legacy Ranking table; salvaged: its scores with their dates.
DatabaseFormat ScoreDatabaseFormat();

}  // namespace wl
