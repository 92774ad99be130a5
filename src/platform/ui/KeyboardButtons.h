#pragma once
#include "platform/core/Component.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace wl {

class Button;

// Presses on-screen buttons from keys, gamepad buttons and input axes, so a desktop
// player drives with the same buttons a touch screen shows. A button is held down
// (through the UI system, so it shows pressed and fires its pointer events) while
// any of its inputs is held, and let go when none is. A button that is hidden or
// disabled while held is let go by the UI, and pressed again once it can be used
// if an input still holds it. While a text field has the focus no new presses are
// made, so typing does not drive.
//
// The scene gives the tables: which keys and axes hold which button, and which
// keys click which.
class KeyboardButtons : public Component {
public:
    struct Hold {
        std::string button;             // object name of the Button
        std::vector<std::string> keys;  // Input key names ("up", "w", "gamepad b")
        std::string axis;               // an Input axis ("Horizontal"), empty for none
        float threshold = 0.5f;         // held while the axis is at or past it (on its side of 0)
    };
    // A key going down clicks the first of the buttons that can be used then.
    struct Tap {
        std::vector<std::string> keys;
        std::vector<std::string> buttons;
    };

    // Below the threshold by this much an axis lets its button go (no flicker).
    static constexpr float AxisHysteresis = 0.1f;

    std::vector<Hold> holds;
    std::vector<Tap> taps;

    void Update() override;
    void OnDisable() override;

    // Whether this component holds the named button down now.
    bool isHolding(std::string_view button) const;

private:
    bool AxisHeld(size_t holdIndex);
    Button* UsableButton(std::string_view name) const;
    void ReleaseAll();

    std::map<std::string, bool, std::less<>> holding_;  // by button name
    std::map<size_t, bool> axisLatched_;               // by index in holds
};

}  // namespace wl
