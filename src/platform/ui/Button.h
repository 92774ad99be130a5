#pragma once
#include "platform/ui/Event.h"
#include "platform/ui/Selectable.h"

#include <set>

namespace wl {

// A push button. onPointerDown fires when a pointer goes down on it, onPointerUp
// when that pointer is lifted (wherever it is then), onClick when it is lifted
// over the button. Every pointer is separate, so several buttons (or several
// fingers on one button) can be held at once; each pointer fires its own down/up.
// A button that goes inactive or disabled while held is released at the end of
// that frame (onPointerUp for each pointer still holding it, no click), so nothing
// stays held behind a hidden panel.
class Button final : public Selectable {
public:
    Event<> onClick;
    Event<> onPointerDown;
    Event<> onPointerUp;

    void PointerDown(int pointerId) override;
    void PointerUp(int pointerId, bool releasedOverThis) override;

    // Pointers holding it now.
    int heldPointerCount() const { return static_cast<int>(held_.size()); }
    // Lets go of every pointer holding it, firing onPointerUp for each.
    void ReleaseAll();

private:
    std::set<int> held_;
};

}  // namespace wl
