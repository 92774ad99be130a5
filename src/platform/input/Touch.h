#pragma once
#include "platform/core/Math.h"

namespace wl {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen, as seen in the current frame.
struct Touch {
    int fingerId = 0;
    Vec2 position{0.f};       // screen pixels, origin top-left, y down
    Vec2 deltaPosition{0.f};  // pixels moved since the last frame
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace wl
