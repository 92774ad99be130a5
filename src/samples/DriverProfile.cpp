#include "samples/DriverProfile.h"

namespace wl {

DriverProfile DriverProfile::Expert() { return {}; }

// A practised touch-screen player: late on the buttons, a little off the line,
// leaves a margin on the grip, boosts where the road is straight.
DriverProfile DriverProfile::Average()
{
    DriverProfile p;
    p.name = "average";
    p.buttonDelay = 0.25f;
    p.steerError = 0.10f;
    p.limits = 0.80f;
    p.boost = Boost::StraightsOnly;
    return p;
}

DriverProfile DriverProfile::Novice()
{
    DriverProfile p;
    p.name = "novice";
    p.buttonDelay = 0.4f;
    p.steerError = 0.20f;
    p.limits = 0.65f;
    p.boost = Boost::Never;
    return p;
}

// The average player who goes for the opponents instead of the line.
DriverProfile DriverProfile::Rammer()
{
    DriverProfile p = Average();
    p.name = "rammer";
    p.rams = true;
    return p;
}

std::optional<DriverProfile> DriverProfile::Named(std::string_view name)
{
    if (name == "expert") return Expert();
    if (name == "average") return Average();
    if (name == "novice") return Novice();
    if (name == "rammer") return Rammer();
    return std::nullopt;
}

const std::vector<std::string>& DriverProfile::Names()
{
    static const std::vector<std::string> names{"expert", "average", "novice", "rammer"};
    return names;
}

}  // namespace wl
