#pragma once
// A static triangle mesh for Bullet that answers box queries (contacts) and short rays
// (wheels) from a grid, and keeps Bullet's tree for long rays and sweeps. The tree is
// built on the first such query, so a race that never asks for one never pays for it.
// Engine-internal.
#include "platform/physics/TriangleGrid.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>

#include <memory>
#include <mutex>

namespace wl {

// Bullet's tree over one set of triangles, built at the first call and then shared by
// every shape of those triangles (it never changes once built).
class SharedTree {
public:
    const btOptimizedBvh* Get(btStridingMeshInterface& mesh, const btVector3& lo, const btVector3& hi);

private:
    std::once_flag built_;
    std::unique_ptr<btOptimizedBvh> tree_;
};

class TriangleMeshShape final : public btBvhTriangleMeshShape {
public:
    // Our meshes carry this user index, so a query can tell them apart without a cast.
    static constexpr int kUserIndex = 0x57'4c'47;

    // The shape as one of ours, or null.
    static TriangleMeshShape* From(const btCollisionShape& shape)
    {
        if (shape.getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE || shape.getUserIndex() != kUserIndex)
            return nullptr;
        return static_cast<TriangleMeshShape*>(const_cast<btCollisionShape*>(&shape));
    }

    // mesh reads the same vertices and indices, which outlive the shape.
    TriangleMeshShape(btStridingMeshInterface* mesh, const float* vertices, const int* indices, int triangleCount);
    // Over a grid and a tree of the same triangles as mesh, which may serve other
    // shapes too.
    TriangleMeshShape(btStridingMeshInterface* mesh, std::shared_ptr<const TriangleGrid> grid,
                      std::shared_ptr<SharedTree> tree);

    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override;

    // The nearest crossing of the segment from → to in the mesh's own frame, as Bullet's
    // triangle ray test finds it (both faces count; the unit normal faces `from`):
    // fraction along it and normal.
    bool NearestHit(const btVector3& from, const btVector3& to, float& fraction, btVector3& normal);

    // Builds Bullet's tree if it isn't built yet: anything reaching Bullet's own ray or
    // sweep tests on this shape calls it first.
    void EnsureTree();

private:
    std::shared_ptr<const TriangleGrid> grid_;
    std::shared_ptr<SharedTree> tree_;
};

}  // namespace wl
