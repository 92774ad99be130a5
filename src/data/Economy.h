#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace wl {

// The garage economy as read from content/economy.json: what cars and tracks cost,
// what a finished race pays on each track, and which cars unlock how. Cars and
// tracks are named as in their own content files and in the database rows.
//
// The prices in the database (cars and tracks tables) are written over with these
// at every start (DBManager::UpdatePrices), so a price change reaches databases
// placed before it; GameDB.sql starts a new database with the same ones.

// A locked car goes on sale once its master car has results on `tracks` different tracks.
struct UnlockRule {
    std::string masterCar;
    int tracks = 3;
};

// The reward's factors of one track's race scene: credits per second left, per
// health point left and per opponent destroyed.
struct RewardFactors {
    int32_t timeCredits = 200;
    int32_t healthCredits = 100;
    int32_t opponentsCredits = 1000;
};

struct CarOffer {
    std::string name;
    int32_t price = 0;
    std::optional<UnlockRule> unlock;
};

struct TrackOffer {
    std::string name;
    int32_t price = 0;
    RewardFactors reward;
};

struct Economy {
    std::string source;  // the file read, for messages
    std::vector<CarOffer> cars;
    std::vector<TrackOffer> tracks;

    const CarOffer* Car(std::string_view name) const;
    const TrackOffer* Track(std::string_view name) const;
    // The track's factors; the defaults for a track the file doesn't list.
    RewardFactors Reward(std::string_view trackName) const;
};

// An economy file that can't be used: the message names the file and the field.
class EconomyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws EconomyError.
Economy LoadEconomy(const std::filesystem::path& file);
Economy ParseEconomy(std::string_view jsonText, const std::string& sourceName);
// content/economy.json of the installed game (Paths::contentPath()).
std::filesystem::path DefaultEconomyFile();

// The garage's unlock rule of each car of the garage list (car names in list order):
// the master car's 1-based position in the list (0: the car has no rule) and the
// tracks required. Throws EconomyError for a master car that isn't in the list.
struct GarageUnlock {
    int idCarMaster = 0;
    int numberOfTracksRequired = 3;
};
std::vector<GarageUnlock> GarageUnlocks(const Economy& economy, const std::vector<std::string>& carNames);

}  // namespace wl
