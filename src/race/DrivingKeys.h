#pragma once
#include "platform/ui/KeyboardButtons.h"

#include <vector>

namespace wl {

// The race's desktop controls, pressing the on-screen driving buttons:
//   btnThrottle   up, w, gamepad right trigger
//   btnBrake      down, s, gamepad left trigger
//   btnLeft       left, a, gamepad dpad left, left stick left
//   btnRight      right, d, gamepad dpad right, left stick right
//   btnBoost      left ctrl, n, gamepad b
//   btnHandbrake  e, right ctrl, gamepad right shoulder
//   p or gamepad start clicks BtnPause (or BtnResume while the pause panel shows)
// Space (jump) and left shift (drift) stay the input axes "Jump" and "Drift";
// Escape and C are read by the race components themselves.
std::vector<KeyboardButtons::Hold> DrivingKeyHolds();
std::vector<KeyboardButtons::Tap> DrivingKeyTaps();

}  // namespace wl
