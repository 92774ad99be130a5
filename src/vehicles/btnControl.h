#pragma once
#include "platform/core/Component.h"

namespace wl {

// Remembers whether an on-screen driving button is held. The button's press and
// release events call pressDown/pressUp; the car reads the flag every physics step.
class btnControl : public Component {
public:
    bool btnIsDown = false;

    void pressDown();
    void pressUp();
    bool GetBtnIsDown() const { return btnIsDown; }
};

}  // namespace wl
