#include "data/StartDB.h"

#include "data/DBManager.h"
#include "data/Economy.h"
#include "data/RankingManager.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <exception>

namespace wl {

namespace {

// A new track's row: not bought, at its price in the economy, else the dearest listed.
std::vector<Track> NewTrackRows(const std::vector<std::pair<int32_t, std::string>>& trackFiles, const Economy& economy)
{
    int32_t dearest = 0;
    for (const TrackOffer& offer : economy.tracks) dearest = std::max(dearest, offer.price);
    std::vector<Track> rows;
    for (const auto& [id, name] : trackFiles) {
        const TrackOffer* offer = economy.Track(name);
        rows.emplace_back(id, name, false, offer ? offer->price : dearest);
    }
    return rows;
}

}  // namespace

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
    const Economy economy = LoadEconomy(DefaultEconomyFile());
    // A track file added after the database was placed reaches the garage too.
    DBManager->AddMissingTracks(NewTrackRows(trackFiles, economy));
    // Prices come from the content, so a new price list reaches a database placed before it.
    const int32_t repriced = DBManager->UpdatePrices(economy);
    if (repriced > 0) Log::Info("Prices of " + std::to_string(repriced) + " catalogue rows brought to the content's");
}

}  // namespace wl
