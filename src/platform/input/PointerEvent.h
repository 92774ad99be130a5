#pragma once
#include "platform/core/Math.h"

namespace wl {

// One change of one pointer: the mouse's left button or one finger. Every pointer is
// separate, so two fingers can hold two widgets at once.
enum class PointerPhase { Down, Move, Up, Cancel };

struct PointerEvent {
    static constexpr int MousePointerId = -1;  // fingers use their touch id (0 and up)

    int pointerId = MousePointerId;
    PointerPhase phase = PointerPhase::Down;
    Vec2 position{0.f};                // screen pixels, origin at the top-left corner, y down
    Vec2 screenSize{1280.f, 720.f};    // screen pixels at the time of the event
};

}  // namespace wl
