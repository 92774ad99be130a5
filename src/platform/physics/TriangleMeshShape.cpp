#include "platform/physics/TriangleMeshShape.h"

namespace wl {

namespace {

constexpr int64_t kMostRayCells = 16;  // a ray across more cells walks Bullet's tree instead

}  // namespace

TriangleMeshShape::TriangleMeshShape(btStridingMeshInterface* mesh, const float* vertices, const int* indices,
                                     int triangleCount)
    : btBvhTriangleMeshShape(mesh, true), grid_(vertices, indices, triangleCount)
{
    setUserIndex(kUserIndex);
}

namespace {

// Hands a grid triangle to a Bullet callback, on a copy since callbacks may write to it.
auto Handing(btTriangleCallback& callback)
{
    return [&callback](const btVector3* corners, int index) {
        btVector3 triangle[3] = {corners[0], corners[1], corners[2]};
        callback.processTriangle(triangle, 0, index);
    };
}

}  // namespace

void TriangleMeshShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                            const btVector3& aabbMax) const
{
    grid_.ForEachOverlapping(aabbMin, aabbMax, Handing(*callback));
}

void TriangleMeshShape::Raycast(btTriangleCallback& callback, const btVector3& from, const btVector3& to)
{
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    if (!grid_.ForEachOverlapping(lo, hi, Handing(callback), kMostRayCells)) performRaycast(&callback, from, to);
}

}  // namespace wl
