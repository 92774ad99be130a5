#pragma once
// A collider's Bullet shape and the data it reads. Engine-internal.
#include "platform/core/Math.h"

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <memory>
#include <vector>

namespace wl {

class SharedTree;
class TriangleGrid;

// What a triangle mesh's shape reads and never changes: the scaled triangles, Bullet's
// view of them, their query grid and which edges are inner (for smooth contacts, see
// PhysicsWorld). Made once a process for each distinct set of triangles and shared
// by every shape built from it, in any world on any thread: the races of a batch
// build the same track again and again.
struct TriangleSurface {
    std::vector<float> vertices;  // x y z
    std::vector<int> indices;
    std::unique_ptr<btStridingMeshInterface> mesh;
    std::shared_ptr<const TriangleGrid> grid;
    std::shared_ptr<SharedTree> tree;  // for long rays and sweeps, built at the first
    std::unique_ptr<btTriangleInfoMap> edges;
};

struct BuiltShape {
    // Declared in this order so the shape goes before the triangle data it points into.
    std::shared_ptr<const TriangleSurface> surface;  // triangle meshes
    std::unique_ptr<btCollisionShape> shape;

    Vec3 offset{0.f};         // shape origin in the collider object's frame (scaled), m
    Vec3 centroid{0.f};       // centre of its volume in the same frame, m
    float volume = 0.f;       // m³, for the body's mass distribution
    Vec3 inertiaPerKg{0.f};   // principal moments about the centroid per kg, object axes, m²
    bool triangles = false;   // a concave triangle mesh (static or kinematic only)
};

}  // namespace wl
