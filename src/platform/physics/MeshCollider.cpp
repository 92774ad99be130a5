#include "platform/physics/MeshCollider.h"

#include "platform/core/Log.h"
#include "platform/physics/BuiltShape.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/TriangleMeshShape.h"

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <string>

namespace wl {

bool MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices)
{
    const std::string where = "MeshCollider on '" + gameObject().name + "': ";
    if (indices.size() % 3 != 0) {
        Log::Error(where + "index count " + std::to_string(indices.size()) + " is not a multiple of 3; mesh refused");
        return false;
    }
    for (uint32_t i : indices) {
        if (i >= vertices.size()) {
            Log::Error(where + "index " + std::to_string(i) + " is past the " + std::to_string(vertices.size()) +
                       " vertices; mesh refused");
            return false;
        }
    }
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    ShapeChanged();
    return true;
}

void MeshCollider::SetConvex(bool value)
{
    if (value == convex_) return;
    convex_ = value;
    ShapeChanged();
}

std::unique_ptr<BuiltShape> MeshCollider::BuildShape(Vec3 scale, bool forDynamicBody) const
{
    if (vertices_.empty()) return nullptr;
    auto built = std::make_unique<BuiltShape>();
    Vec3 lo(INFINITY), hi(-INFINITY);
    for (Vec3 v : vertices_) {
        lo = glm::min(lo, v * scale);
        hi = glm::max(hi, v * scale);
    }

    const bool useHull = convex_ || forDynamicBody || indices_.empty();
    if (!convex_ && forDynamicBody)
        Log::Warning("MeshCollider on '" + gameObject().name +
                     "': a moving body cannot carry a triangle mesh; its convex hull is used");
    if (useHull) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (Vec3 v : vertices_) hull->addPoint(bt::ToBt(v * scale), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);
        built->shape = std::move(hull);
        // Mass properties of the bounding box, centred where the hull is.
        const Vec3 half = glm::max((hi - lo) * 0.5f, Vec3(1e-3f));
        built->volume = 8.f * half.x * half.y * half.z;
        const Vec3 h2 = half * half;
        built->inertiaPerKg = Vec3(h2.y + h2.z, h2.x + h2.z, h2.x + h2.y) / 3.f;
        built->offset = Vec3(0.f);
        built->centroid = (lo + hi) * 0.5f;
        return built;
    }

    if (indices_.empty()) return nullptr;
    built->vertices.reserve(vertices_.size() * 3);
    for (Vec3 v : vertices_) {
        Vec3 p = v * scale;
        built->vertices.insert(built->vertices.end(), {p.x, p.y, p.z});
    }
    built->indices.assign(indices_.begin(), indices_.end());
    built->mesh = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(built->indices.size() / 3), built->indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(vertices_.size()), built->vertices.data(), static_cast<int>(3 * sizeof(float)));
    auto triangles = std::make_unique<TriangleMeshShape>(built->mesh.get(), built->vertices.data(),
                                                         built->indices.data(),
                                                         static_cast<int>(built->indices.size() / 3));
    // Marks the edges shared by neighbouring triangles, so a hull crossing them is
    // pushed along the surface's normal rather than the edge's (see PhysicsWorld).
    built->edges = std::make_unique<btTriangleInfoMap>();
    btGenerateInternalEdgeInfo(triangles.get(), built->edges.get());
    built->shape = std::move(triangles);
    built->triangles = true;
    return built;
}

}  // namespace wl
