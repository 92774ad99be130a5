/*
 * Builds per-car settings keys from an unpadded decimal number and a suffix.
 */
#include "data/SettingsKeys.h"

namespace wl {

std::string SettingsKeys::PerCar(int carNumber, std::string_view suffix)
{
    std::string key = std::to_string(carNumber);
    key += suffix;
    return key;
}

}  // namespace wl
