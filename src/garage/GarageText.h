#pragma once
#include <cstdint>
#include <string>

namespace wl {

// What the garage tells the player, in one style: amounts with thousands
// separators ("12,400"), and the reasons a disabled control gives when pressed.
namespace garagetext {

std::string Amount(int64_t value);
// "You need 12,400 more credits"
std::string NeedMoreCredits(int64_t missing);
// "Bought the Hornet for 5,000 credits"
std::string Bought(const std::string& what, int64_t price);
// "1 of 2 tracks finished with the Rustler"
std::string LockProgress(int finished, int required, const std::string& masterName);

}  // namespace garagetext
}  // namespace wl
