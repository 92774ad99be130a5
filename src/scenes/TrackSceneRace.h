#pragma once
#include "samples/DriverProfile.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace wl {

class Scene;

// A whole race of a track scene, run without a window.
struct RaceSetup {
    int trackId = 1;
    // The player's car, its garage position; none: the car the garage shows (the
    // stored "CarSelected"). A given car is stored there too, so the garage shows it next.
    std::optional<int> car;
    std::optional<int> opponents;  // cars on the grid instead of the track's own count
    bool autopilot = false;        // the player's car is driven through its buttons
    DriverProfile driver;          // how the autopilot drives
    std::optional<uint32_t> seed;  // the random generator is seeded with it before the race scene loads
    double maxGameTime = 120.0;    // s of game time after the start control before giving up
};

// What a race came to.
struct RaceResult {
    std::string outcome = "none";  // complete, destroyed, outoftime, none
    int track = 0;                 // track id
    int car = 0;                   // garage position of the player's car
    float timeRemaining = 0.f;     // s on the race clock at the end
    int health = 0;                // the player's health percentage
    int destroyed = 0;             // opponents destroyed
    int opponents = 0;             // opponents on the grid
    int opponentsFinished = 0;     // opponents that reached the finish line
    int reward = 0;                // credits the race added to the balance
    int balance = 0;               // credits after the race
    double gameTime = 0.0;         // s of game time from the start control to the end
    // Between the cars (RaceMeter): the player's place, its hits on the field,
    // wrecks and stuck opponents, and the closest it came to one.
    int position = 1;              // 1 + opponents ahead on route progress or already finished
    int contacts = 0;              // player-opponent collisions that did damage
    float damageDealt = 0.f;       // health points the player's hits took from opponents
    int kills = 0;                 // opponents destroyed within 3 s of damage from the player
    int selfWrecks = 0;            // opponents destroyed with no recent damage from the player
    int stuck = 0;                 // opponents that stood still for over 3 s at least once
    float minGap = -1.f;           // m between car centres, closest to any opponent after the start (-1: none)
    std::string driver = "expert"; // the autopilot's profile
    uint32_t seed = 0;             // the generator's seed for the race
    bool stored = false;           // a completed race's reward and result row were stored
    std::string error;             // why a completed race's result was not stored, else empty
};

// A setup that can't be raced: no such track or car. The message is for the user.
class RaceSetupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Boots the game's data (the Boot scene places the database and trims the
// results), loads the track's race scene set up with this car and field, presses its start
// control and steps 0.02 s frames until the race controller shows an outcome or
// maxGameTime has passed. The scenes must be registered (RegisterAllScenes) and
// the paths and settings set up. Throws RaceSetupError.
RaceResult RunTrackRace(const RaceSetup& setup);

// From its start control to its outcome, watches the race of a race scene (one
// whose builder put a spawn point and a finish line in it) and calls onResult once
// with what the race came to, as RunTrackRace gives it. Other scenes are left as
// they are. Windowed runs use it to report every race played.
void WatchRaceResult(Scene& scene, std::function<void(const RaceResult&)> onResult);

// One JSON line for a result (no line break).
std::string RaceResultJson(const RaceResult& result);

}  // namespace wl
