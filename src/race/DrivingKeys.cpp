#include "race/DrivingKeys.h"

namespace wl {

std::vector<KeyboardButtons::Hold> DrivingKeyHolds()
{
    // The trigger and stick entries read Input's named axes, which count the
    // gamepad's triggers and left stick.
    return {
        {"btnThrottle", {"up", "w"}, "Throttle", 0.5f},
        {"btnBrake", {"down", "s"}, "Brake", 0.5f},
        {"btnLeft", {"left", "a", "gamepad dpad left"}, "Horizontal", -0.5f},
        {"btnRight", {"right", "d", "gamepad dpad right"}, "Horizontal", 0.5f},
        {"btnBoost", {"left ctrl", "n", "gamepad b"}, "", 0.5f},
        {"btnHandbrake", {"e", "right ctrl", "gamepad right shoulder"}, "", 0.5f},
    };
}

std::vector<KeyboardButtons::Tap> DrivingKeyTaps() { return {{{"p", "gamepad start"}, {"BtnPause", "BtnResume"}}}; }

}  // namespace wl
