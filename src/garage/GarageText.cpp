/*
 * Builds the garage's messages by joining fixed wording with amounts and names that the callers
 * have already worked out.
 */
#include "garage/GarageText.h"

namespace wl::garagetext {

std::string Amount(int64_t value) { return std::to_string(value); }

std::string NeedMoreCredits(int64_t missing) { return "You need " + Amount(missing) + " more credits"; }

std::string Bought(const std::string& what, int64_t price)
{
    return "Bought the " + what + " for " + Amount(price) + " credits";
}

std::string ReadyToUnlock(const std::vector<std::string>& names)
{
    // Grows name by name, with a comma only once something is in it: two names end in "Choose
    // one", a single name in "Choose it".
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    return "Ready to unlock: " + list + (names.size() == 1 ? ". Choose it" : ". Choose one") + " in the car list.";
}

std::string LockProgress(int finished, int required, const std::string& masterName)
{
    return std::to_string(finished) + " of " + std::to_string(required) + " tracks finished with the " + masterName;
}

}  // namespace wl::garagetext
