#pragma once
#include "platform/core/Component.h"

namespace wl {

class CanvasGroup;

// Shows or hides the on-screen driving buttons without turning them off (keys,
// the gamepad and the autopilot press them either way): always, never, or, in
// automatic mode, on phones from the start and on the desktop from the first touch.
class TouchButtonsShown : public Component {
public:
    enum class Mode { Automatic = 0, Always = 1, Never = 2 };
    Mode mode = Mode::Automatic;
    bool touchScreen = false;  // the platform is a phone or tablet
    CanvasGroup* group = nullptr;

    void Start() override;
    void Update() override;
    bool shown() const { return shown_; }

private:
    void Apply();
    bool touched_ = false;
    bool shown_ = false;
};

}  // namespace wl
