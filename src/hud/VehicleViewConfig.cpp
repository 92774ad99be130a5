/*
 * Sizes a car once at start: merges the world boxes of its enabled meshes and returns the diagonal
 * of the result, or 0 when nothing is drawn.
 */
#include "hud/VehicleViewConfig.h"

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace wl {

void VehicleViewConfig::Start() { targetDiameter = ComputeTargetDiameter(); }

float VehicleViewConfig::ComputeTargetDiameter() const
{
    bool any = false;
    Bounds all;
    for (const MeshRenderer* r : gameObject().GetComponentsInChildren<MeshRenderer>()) {
        if (!r->enabled() || !r->mesh) continue;
        const Bounds b = r->worldBounds();
        // The first box is copied, so the initial contents of `all` never affect the result.
        if (!any) {
            all = b;
            any = true;
        } else {
            all.min = glm::min(all.min, b.min);
            all.max = glm::max(all.max, b.max);
        }
    }
    return any ? glm::length(all.size()) : 0.f;
}

}  // namespace wl
