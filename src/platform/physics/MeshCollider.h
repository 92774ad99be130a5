#pragma once
#include "platform/physics/Collider.h"

#include <cstdint>
#include <vector>

namespace wl {

// A surface from a triangle mesh: either its convex hull, or the triangles themselves
// (roads, terrain). Triangles are only for static or kinematic use; a moving body
// carries the hull instead, with a warning.
class MeshCollider : public Collider {
public:
    // Vertices in the object's frame (m) and three indices per triangle. Bad input (an
    // index count not a multiple of 3, an index past the vertices) is refused with an
    // error in the debug log and leaves the previous mesh in place.
    bool SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    bool convex() const { return convex_; }
    void SetConvex(bool value);

    std::unique_ptr<BuiltShape> BuildShape(Vec3 scale, bool forDynamicBody) const override;

private:
    std::vector<Vec3> vertices_;
    std::vector<uint32_t> indices_;
    bool convex_ = false;
};

}  // namespace wl
