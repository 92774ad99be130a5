/*
 * Computes a canvas's root rectangle and scale factor from the screen size, and finds canvases by
 * walking up the parents. In Density mode the scale depends on the safe area from RootRect.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/Scene.h"
#include "platform/ui/Display.h"
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <cmath>

namespace wl {

void Canvas::Awake() { UIOf(scene()); }

Canvas::PixelRect Canvas::RootRect(Vec2 screenSize) const
{
    if (scaleMode != ScaleMode::Density) return {Vec2(0.f), screenSize};
    const Display::Insets in = Display::safeArea();
    // Each inset is capped at half the screen and the far edge stays at least 1 px beyond, so
    // oversized insets cannot give an empty or negative rectangle.
    const Vec2 min(std::min(in.left, screenSize.x * 0.5f), std::min(in.top, screenSize.y * 0.5f));
    const Vec2 max(std::max(screenSize.x - in.right, min.x + 1.f), std::max(screenSize.y - in.bottom, min.y + 1.f));
    return {min, max - min};
}

float Canvas::ScaleFactor(Vec2 screenSize) const
{
    if (scaleMode == ScaleMode::Density) {
        const Vec2 safe = RootRect(screenSize).size;
        float scale = Display::PixelsPerDp();
        if (minimumSize.x > 0.f) scale = std::min(scale, safe.x / minimumSize.x);
        if (minimumSize.y > 0.f) scale = std::min(scale, safe.y / minimumSize.y);
        return std::max(scale, 0.05f);
    }
    if (referenceResolution.x <= 0.f || referenceResolution.y <= 0.f || screenSize.x <= 0.f || screenSize.y <= 0.f)
        return 1.f;
    const float match = math::Clamp01(matchWidthOrHeight);
    const float logWidth = std::log2(screenSize.x / referenceResolution.x);
    const float logHeight = std::log2(screenSize.y / referenceResolution.y);
    // With a 1280x720 reference, a 2560x720 screen has logs 1 and 0; a match of 0.5 gives 2^0.5,
    // about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

bool Canvas::isRootCanvas() const
{
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::Of(const GameObject& object) { return object.GetComponentInParent<Canvas>(); }

Canvas* Canvas::RootOf(const GameObject& object)
{
    Canvas* found = nullptr;
    // Keeps going after a hit, so the last canvas found is the outermost.
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) found = c;
    return found;
}

}  // namespace wl
