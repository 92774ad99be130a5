#pragma once
#include <iomanip>
#include <sstream>
#include <string>

namespace wl {

// Health points as the debug log shows them: up to seven significant digits, a
// whole value without a decimal point ("9500", "9499.5").
inline std::string HealthText(float health)
{
    std::ostringstream out;
    out << std::setprecision(7) << health;
    return out.str();
}

}  // namespace wl
