#pragma once
#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"

#include <optional>

namespace wl {

// Clips the widgets below this object to its rectangle: what of them lies outside
// is neither drawn nor hit by pointers (a text roll, a list that scrolls). Masks
// nest: a widget is clipped to every enabled mask at and above it.
class RectMask2D final : public Component {
public:
    // The part of the screen the object's widgets may show in (px, y down): the
    // overlap of the enabled masks' rectangles at and above it. None without a mask;
    // an empty rectangle when the masks don't overlap.
    static std::optional<ScreenRect> ClipOf(const GameObject& object, Vec2 screenSize);
};

// The overlap of two rectangles; empty (zero size, at a's corner) when they don't meet.
ScreenRect Intersection(const ScreenRect& a, const ScreenRect& b);

}  // namespace wl
