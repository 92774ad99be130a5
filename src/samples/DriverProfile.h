#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wl {

// How the autopilot drives: the player it stands for. Each profile is fixed by a few
// numbers (docs/balance/profiles.md); the game's data is tuned to them, never the
// other way round.
struct DriverProfile {
    enum class Boost { WhereItHelps, StraightsOnly, Never };

    std::string name = "expert";
    float buttonDelay = 0.f;  // s between deciding a button change and the button changing
    float steerError = 0.f;   // share of full lock, the most the smooth steering error reaches
    float limits = 1.f;       // share of the expert's cornering and braking grip it dares to use
    Boost boost = Boost::WhereItHelps;
    bool rams = false;        // steers and boosts into the nearest opponent ahead
    float ramRange = 25.f;    // m, how far ahead it looks for an opponent to ram

    static DriverProfile Expert();
    static DriverProfile Average();
    static DriverProfile Novice();
    static DriverProfile Rammer();

    // The profile of that name, or none.
    static std::optional<DriverProfile> Named(std::string_view name);
    static const std::vector<std::string>& Names();  // expert, average, novice, rammer
};

}  // namespace wl
