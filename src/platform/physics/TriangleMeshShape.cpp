#include "platform/physics/TriangleMeshShape.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace wl {

namespace {

constexpr int64_t kMostRayCells = 16;  // a ray across more cells walks Bullet's tree instead

}  // namespace

TriangleMeshShape::TriangleMeshShape(btStridingMeshInterface* mesh, const float* vertices, const int* indices,
                                     int triangleCount)
    : TriangleMeshShape(mesh, std::make_shared<const TriangleGrid>(vertices, indices, triangleCount),
                        std::make_shared<SharedTree>())
{
}

TriangleMeshShape::TriangleMeshShape(btStridingMeshInterface* mesh, std::shared_ptr<const TriangleGrid> grid,
                                     std::shared_ptr<SharedTree> tree)
    : btBvhTriangleMeshShape(mesh, true, false), grid_(std::move(grid)), tree_(std::move(tree))
{
    setUserIndex(kUserIndex);
}

const btOptimizedBvh* SharedTree::Get(btStridingMeshInterface& mesh, const btVector3& lo, const btVector3& hi)
{
    // As btBvhTriangleMeshShape::buildOptimizedBvh builds its own: quantized, over the
    // shape's bounds.
    std::call_once(built_, [&] {
        tree_ = std::make_unique<btOptimizedBvh>();
        tree_->build(&mesh, true, lo, hi);
    });
    return tree_.get();
}

void TriangleMeshShape::EnsureTree()
{
    // Bullet only reads the tree of a shape that doesn't own it.
    if (!getOptimizedBvh())
        setOptimizedBvh(const_cast<btOptimizedBvh*>(tree_->Get(*m_meshInterface, m_localAabbMin, m_localAabbMax)));
}

namespace {

// Hands a grid triangle to a Bullet callback, on a copy since callbacks may write to it.
auto Handing(btTriangleCallback& callback)
{
    return [&callback](const TriangleGrid::Triangle& t, int index) {
        btVector3 triangle[3] = {t.corners[0], t.corners[1], t.corners[2]};
        callback.processTriangle(triangle, 0, index);
    };
}

// Bullet's nearest-hit triangle callback, for rays too long for the grid.
struct Nearest final : btTriangleRaycastCallback {
    Nearest(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to, 0) {}
    btScalar reportHit(const btVector3& hitNormal, btScalar hitFraction, int, int) override
    {
        normal = hitNormal;
        return hitFraction;
    }
    btVector3 normal{0, 0, 0};
};

}  // namespace

void TriangleMeshShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                            const btVector3& aabbMax) const
{
    grid_->ForEachOverlapping(aabbMin, aabbMax, Handing(*callback));
}

bool TriangleMeshShape::NearestHit(const btVector3& from, const btVector3& to, float& fraction, btVector3& normal)
{
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    float nearest = 1.f;  // only crossings before the end count
    bool hit = false;
    // The steps of btTriangleRaycastCallback::processTriangle, with each triangle's
    // plane worked out ahead.
    const bool searched = grid_->ForEachOverlapping(
        lo, hi,
        [&](const TriangleGrid::Triangle& t, int) {
            const float a = t.normal.dot(from) - t.offset;
            const float b = t.normal.dot(to) - t.offset;
            if (a * b >= 0.f) return;  // both ends on one side
            const float distance = a / (a - b);
            if (distance >= nearest) return;
            btVector3 point;
            point.setInterpolate3(from, to, distance);
            const btVector3 v0p = t.corners[0] - point, v1p = t.corners[1] - point;
            if (v0p.cross(v1p).dot(t.normal) < t.edgeTolerance) return;
            const btVector3 v2p = t.corners[2] - point;
            if (v1p.cross(v2p).dot(t.normal) < t.edgeTolerance) return;
            if (v2p.cross(v0p).dot(t.normal) < t.edgeTolerance) return;
            nearest = distance;
            normal = a <= 0.f ? -t.unitNormal : t.unitNormal;
            hit = true;
        },
        kMostRayCells);
    if (!searched) {
        Nearest bullet(from, to);
        EnsureTree();
        performRaycast(&bullet, from, to);
        if (bullet.m_hitFraction >= 1.f) return false;
        fraction = bullet.m_hitFraction;
        normal = bullet.normal;
        return true;
    }
    if (hit) fraction = nearest;
    return hit;
}

}  // namespace wl
