#pragma once

namespace wl {

// Unit of an opponent drivetrain's speed cap.
enum class SpeedType : int { MPH = 0, KPH = 1 };

}  // namespace wl
