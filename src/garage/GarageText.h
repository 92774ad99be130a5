#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace wl {

// What the garage tells the player, in one style: amounts in plain decimal
// ("12400"), as the "Price: " and "Credits: " labels write them, and the reasons
// a disabled control gives when pressed.
namespace garagetext {

std::string Amount(int64_t value);
// "You need 12400 more credits"
std::string NeedMoreCredits(int64_t missing);
// "Bought the Hornet for 5000 credits"
std::string Bought(const std::string& what, int64_t price);
// "Ready to unlock: Ironclad GT, Nightfang. Choose one in the car list."
std::string ReadyToUnlock(const std::vector<std::string>& names);
// "1 of 2 tracks finished with the Rustler"
std::string LockProgress(int finished, int required, const std::string& masterName);

}  // namespace garagetext
}  // namespace wl
