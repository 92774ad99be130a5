#include "platform/ui/Canvas.h"

#include "platform/core/Scene.h"
#include "platform/ui/UISystem.h"

#include <cmath>

namespace wl {

void Canvas::Awake() { UIOf(scene()); }

float Canvas::ScaleFactor(Vec2 screenSize) const
{
    if (referenceResolution.x <= 0.f || referenceResolution.y <= 0.f || screenSize.x <= 0.f || screenSize.y <= 0.f)
        return 1.f;
    const float match = math::Clamp01(matchWidthOrHeight);
    const float logWidth = std::log2(screenSize.x / referenceResolution.x);
    const float logHeight = std::log2(screenSize.y / referenceResolution.y);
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
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) found = c;
    return found;
}

}  // namespace wl
