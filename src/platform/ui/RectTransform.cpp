/*
 * Works out where a widget lies on the screen from its anchors, pivot, size and position. The
 * setters only write those fields; nothing is cached, so each query walks up the parents to the
 * root canvas and builds the rectangles on the way back down. That walk runs in layout units with
 * y up, and ScreenRectOf turns the final result into pixels with y down.
 */
#include "platform/ui/RectTransform.h"

#include "platform/ui/Canvas.h"

namespace wl {

namespace {

// A rectangle in the root canvas's reference pixels, y up from its bottom-left corner.
struct LayoutRect {
    Vec2 min{0.f};
    Vec2 size{0.f};
};

// `screen` is the whole screen and `root` the root canvas's rectangle (its safe
// area), both in layout units.
LayoutRect LayoutOf(const GameObject& object, const LayoutRect& screen, const LayoutRect& root)
{
    const Transform* parent = object.transform().parent();
    // A root canvas ends the recursion, so its own RectTransform and whatever lies above it have
    // no effect on the result.
    if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) return root;

    const RectTransform* rt = object.GetComponent<RectTransform>();
    LayoutRect parentRect = parent ? LayoutOf(parent->gameObject(), screen, root) : screen;
    if (rt && rt->ignoreSafeArea && parent) {
        const Canvas* parentCanvas = parent->gameObject().GetComponent<Canvas>();
        if (parentCanvas && parentCanvas->isRootCanvas()) parentRect = screen;
    }
    if (!rt) return parentRect;

    // Example: in a 200x100 parent at (0, 0), the default fields put both anchor positions at
    // (100, 50). The size is then sizeDelta alone, 100x100, and the corner lands at (100, 50) -
    // (50, 50) = (50, 0).
    const Vec2 anchorMinPos = parentRect.min + rt->anchorMin * parentRect.size;
    const Vec2 anchorMaxPos = parentRect.min + rt->anchorMax * parentRect.size;
    const Vec2 size = (anchorMaxPos - anchorMinPos) + rt->sizeDelta;
    const Vec2 pivotPos = anchorMinPos + (anchorMaxPos - anchorMinPos) * rt->pivot + rt->anchoredPosition;
    return {pivotPos - size * rt->pivot, size};
}

}  // namespace

RectTransform& RectTransform::Of(GameObject& object)
{
    if (auto* rt = object.GetComponent<RectTransform>()) return *rt;
    return object.AddComponent<RectTransform>();
}

void RectTransform::SetStretch(Vec2 offsetMin, Vec2 offsetMax)
{
    anchorMin = {0.f, 0.f};
    anchorMax = {1.f, 1.f};
    pivot = {0.5f, 0.5f};
    // An inset needs a negative offsetMax. Offsets (10, 10) and (-10, -10) give a sizeDelta of
    // (-20, -20) and a position of 0, so a 200x100 parent yields 180x80 at (10, 10).
    sizeDelta = offsetMax - offsetMin;
    anchoredPosition = (offsetMin + offsetMax) * 0.5f;
}

void RectTransform::SetOffsets(Vec2 min, Vec2 max, Vec2 offsetMin, Vec2 offsetMax)
{
    anchorMin = min;
    anchorMax = max;
    pivot = {0.5f, 0.5f};
    sizeDelta = offsetMax - offsetMin;
    // The midpoint of the two offsets is right only because the pivot was just set to the centre.
    anchoredPosition = (offsetMin + offsetMax) * 0.5f;
}

void RectTransform::SetAnchored(Vec2 anchor, Vec2 position, Vec2 size)
{
    anchorMin = anchorMax = pivot = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

ScreenRect RectTransform::GetScreenRect(Vec2 screenSize) const { return ScreenRectOf(gameObject(), screenSize); }

ScreenRect RectTransform::ScreenRectOf(const GameObject& object, Vec2 screenSize)
{
    const Canvas* root = Canvas::RootOf(object);
    const float scale = root ? root->ScaleFactor(screenSize) : 1.f;
    const Canvas::PixelRect pixels = root ? root->RootRect(screenSize) : Canvas::PixelRect{Vec2(0.f), screenSize};
    // Layout rectangles are y up from the screen's bottom-left corner.
    const LayoutRect screen{Vec2(0.f), screenSize / scale};
    // RootRect measures from the top, so the bottom edge is flipped. On a screen 1000 high, a
    // rectangle from 50 with height 900 starts 50 above the bottom.
    const LayoutRect rootRect{Vec2(pixels.min.x, screenSize.y - pixels.min.y - pixels.size.y) / scale,
                              pixels.size / scale};
    const LayoutRect r = LayoutOf(object, screen, rootRect);
    ScreenRect out;
    out.x = r.min.x * scale;
    out.width = r.size.x * scale;
    out.height = r.size.y * scale;
    out.y = screenSize.y - (r.min.y + r.size.y) * scale;
    return out;
}

}  // namespace wl
