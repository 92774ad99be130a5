#pragma once
// A static triangle mesh for Bullet that answers box queries (contacts) and short rays
// (wheels) from a grid, and keeps Bullet's tree for long rays and sweeps. Engine-internal.
#include "platform/physics/TriangleGrid.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>

namespace wl {

class TriangleMeshShape final : public btBvhTriangleMeshShape {
public:
    // mesh reads the same vertices and indices, which outlive the shape.
    TriangleMeshShape(btStridingMeshInterface* mesh, const float* vertices, const int* indices, int triangleCount);

    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override;

    // The segment from → to in the mesh's own frame, triangle by triangle into callback.
    void Raycast(btTriangleCallback& callback, const btVector3& from, const btVector3& to);

private:
    TriangleGrid grid_;
};

}  // namespace wl
