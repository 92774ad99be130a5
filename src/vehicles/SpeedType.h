#pragma once

namespace wl {

// Unit of an opponent drivetrain's speed cap.
enum class SpeedType : int { MPH = 0, KPH = 1 };

// Speed units. The physics works in m/s; the player's controller, its torque curve
// and the HUD in km/h; an opponent's gears and driver in mph, its cap in its SpeedType.
inline constexpr float kMetresPerSecondToKph = 3.6f;
inline constexpr float kMetresPerSecondToMph = 2.23693629f;
inline constexpr float kKphToMetresPerSecond = 1.f / kMetresPerSecondToKph;

}  // namespace wl
