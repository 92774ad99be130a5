#include "garage/GarageText.h"

namespace wl::garagetext {

std::string Amount(int64_t value)
{
    std::string digits = std::to_string(value < 0 ? -value : value);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
    return value < 0 ? "-" + digits : digits;
}

std::string NeedMoreCredits(int64_t missing) { return "You need " + Amount(missing) + " more credits"; }

std::string Bought(const std::string& what, int64_t price)
{
    return "Bought the " + what + " for " + Amount(price) + " credits";
}

std::string LockProgress(int finished, int required, const std::string& masterName)
{
    return std::to_string(finished) + " of " + std::to_string(required) + " tracks finished with the " + masterName;
}

}  // namespace wl::garagetext
