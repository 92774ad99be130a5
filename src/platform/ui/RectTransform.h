#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace wl {

// A rectangle on the screen in pixels, origin at the top-left corner, y down
// (the convention of pointer events and of the UI drawing).
struct ScreenRect {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

// Layout of a widget inside its parent's rectangle, in layout units of its root
// canvas (reference pixels or dp; the Canvas scales them to the screen).
// Layout coordinates are y up: anchor (0, 0) is the parent's bottom-left corner,
// (1, 1) its top-right. The widget's rectangle is:
//   anchor box = parent rect between anchorMin and anchorMax,
//   size       = anchor box size + sizeDelta,
//   pivot point = anchor box point at `pivot` + anchoredPosition,
//   and the rectangle is placed so that its own `pivot` point lies on the pivot point.
// A widget object without a RectTransform fills its parent's rectangle. The
// object's Transform plays no part in the layout.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.f, 0.f};  // reference pixels
    Vec2 sizeDelta{100.f, 100.f};     // reference pixels
    // Laid out in the whole screen instead of its canvas's safe area (backgrounds
    // and fades that must reach under a notch). Only for children of a root canvas.
    bool ignoreSafeArea = false;

    // The RectTransform of an object, added when missing.
    static RectTransform& Of(GameObject& object);

    // Shorthands for common layouts.
    void SetStretch(Vec2 offsetMin = {0.f, 0.f}, Vec2 offsetMax = {0.f, 0.f});  // fill the parent with margins
    void SetAnchored(Vec2 anchor, Vec2 position, Vec2 size);  // anchors and pivot at `anchor`
    // Anchors and the offsets of the rectangle's corners from them (bottom-left, top-right).
    void SetOffsets(Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin, Vec2 offsetMax);

    // This widget's rectangle on a screen of the given size (pixels), following the
    // parent chain up to the root Canvas. Objects outside any Canvas use the whole
    // screen at scale 1 as their parent.
    ScreenRect GetScreenRect(Vec2 screenSize) const;

    // The rectangle of any object in the UI (its RectTransform's, or its parent's).
    static ScreenRect ScreenRectOf(const GameObject& object, Vec2 screenSize);
};

}  // namespace wl
