/*
 * Finds the part of the screen a widget may show in by walking from its object up to the root and
 * intersecting the rectangles of the masks in use.
 */
#include "platform/ui/RectMask2D.h"

#include "platform/core/GameObject.h"

#include <algorithm>

namespace wl {

ScreenRect Intersection(const ScreenRect& a, const ScreenRect& b)
{
    const float x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    const float xMax = std::min(a.xMax(), b.xMax()), yMax = std::min(a.yMax(), b.yMax());
    // Rectangles that only touch count as empty: x 0 to 10 against 10 to 20 gives xMax = x = 10.
    if (xMax <= x || yMax <= y) return {a.x, a.y, 0.f, 0.f};
    return {x, y, xMax - x, yMax - y};
}

std::optional<ScreenRect> RectMask2D::ClipOf(const GameObject& object, Vec2 screenSize)
{
    std::optional<ScreenRect> clip;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        const RectMask2D* mask = t->gameObject().GetComponent<RectMask2D>();
        if (!mask || !mask->enabled() || mask->destroyPending()) continue;
        const ScreenRect r = RectTransform::ScreenRectOf(t->gameObject(), screenSize);
        // Once empty, the clip stays empty whatever masks follow further up.
        clip = clip ? Intersection(*clip, r) : r;
    }
    return clip;
}

}  // namespace wl
