#pragma once

namespace wl {

// Which wheels of a car receive motor torque.
enum class CarDriveType : int { FrontWheelDrive = 0, RearWheelDrive = 1, FourWheelDrive = 2 };

}  // namespace wl
