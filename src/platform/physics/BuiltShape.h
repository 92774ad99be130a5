#pragma once
// A collider's Bullet shape and the data it reads. Engine-internal.
#include "platform/core/Math.h"

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <memory>
#include <vector>

namespace wl {

struct BuiltShape {
    // Declared in this order so the shape goes before the triangle data it points into.
    std::vector<float> vertices;  // triangle meshes: scaled vertex positions, x y z
    std::vector<int> indices;
    std::unique_ptr<btStridingMeshInterface> mesh;
    std::unique_ptr<btTriangleInfoMap> edges;  // triangle meshes: which edges are inner, for smooth contacts
    std::unique_ptr<btCollisionShape> shape;

    Vec3 offset{0.f};         // shape origin in the collider object's frame (scaled), m
    Vec3 centroid{0.f};       // centre of its volume in the same frame, m
    float volume = 0.f;       // m³, for the body's mass distribution
    Vec3 inertiaPerKg{0.f};   // principal moments about the centroid per kg, object axes, m²
    bool triangles = false;   // a concave triangle mesh (static or kinematic only)
};

}  // namespace wl
