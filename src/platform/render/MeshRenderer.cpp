/*
 * Builds a renderer's world box from the eight transformed corners of its mesh's local box, so a
 * rotated mesh gets a looser box but never one too small.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Transform.h"

namespace wl {

Bounds MeshRenderer::worldBounds() const
{
    const Vec3 p = transform().position();
    // Without a mesh the box shrinks to the object's position.
    if (!mesh) return {p, p};
    const Mat4 m = transform().localToWorldMatrix();
    const Bounds& b = mesh->bounds();
    // Starts inside out so that the first corner sets both ends.
    Bounds out{Vec3(INFINITY), Vec3(-INFINITY)};
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
        const Vec3 w = Vec3(m * Vec4(corner, 1.f));
        out.min = glm::min(out.min, w);
        out.max = glm::max(out.max, w);
    }
    return out;
}

}  // namespace wl
