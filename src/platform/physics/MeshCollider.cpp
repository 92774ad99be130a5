#include "platform/physics/MeshCollider.h"

#include "platform/core/Log.h"
#include "platform/physics/BuiltShape.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/EdgeCache.h"
#include "platform/physics/TriangleMeshShape.h"

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

namespace wl {

namespace {

// Distinct triangle sets remembered at most: a track comes in a hundred or so pieces,
// and a batch that mixes every track must not forget one track while racing another.
constexpr size_t kSurfacesKept = 1024;

template <class T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

// The shared surface of these scaled triangles: one made before for the very same
// numbers, or a new one (which later builds then find).
std::shared_ptr<const TriangleSurface> SurfaceOf(std::vector<float> vertices, std::vector<int> indices)
{
    static std::mutex mutex;
    static std::vector<std::shared_ptr<const TriangleSurface>> known;  // oldest first
    auto find = [&]() -> std::shared_ptr<const TriangleSurface> {
        for (const auto& s : known)
            if (SameBytes(s->vertices, vertices) && SameBytes(s->indices, indices)) return s;
        return nullptr;
    };
    {
        std::lock_guard lock(mutex);
        if (auto s = find()) return s;
    }

    auto surface = std::make_shared<TriangleSurface>();
    surface->vertices = std::move(vertices);
    surface->indices = std::move(indices);
    const int triangleCount = static_cast<int>(surface->indices.size() / 3);
    surface->mesh = std::make_unique<btTriangleIndexVertexArray>(
        triangleCount, surface->indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(surface->vertices.size() / 3), surface->vertices.data(), static_cast<int>(3 * sizeof(float)));
    // The bounds of the triangles' corners, as the shape would find them by searching
    // the triangles for its farthest points, once for every shape of this surface.
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (int index : surface->indices) {
        const float* v = &surface->vertices[3 * static_cast<size_t>(index)];
        lo.setMin(btVector3(v[0], v[1], v[2]));
        hi.setMax(btVector3(v[0], v[1], v[2]));
    }
    surface->mesh->setPremadeAabb(lo, hi);
    surface->grid = std::make_shared<const TriangleGrid>(surface->vertices.data(), surface->indices.data(), triangleCount);
    surface->tree = std::make_shared<SharedTree>();
    // Which edges neighbouring triangles share: from the data folder's copy, else
    // worked out on a shape of its own (and kept there for the next run).
    surface->edges = std::make_unique<btTriangleInfoMap>();
    EdgeCache* cache = EdgeCache::current();
    const uint64_t key = cache ? EdgeCache::Key(surface->vertices, surface->indices, *surface->edges) : 0;
    if (!cache || !cache->Find(key, *surface->edges)) {
        TriangleMeshShape probe(surface->mesh.get(), surface->grid, surface->tree);
        btGenerateInternalEdgeInfo(&probe, surface->edges.get());
        if (cache) cache->Remember(key, *surface->edges);
    }

    std::lock_guard lock(mutex);
    vertices = surface->vertices;  // another thread may have made the same meanwhile
    indices = surface->indices;
    if (auto s = find()) return s;
    if (known.size() >= kSurfacesKept) {
        // Forget the oldest that no shape uses any more.
        auto unused = std::find_if(known.begin(), known.end(), [](const auto& s) { return s.use_count() == 1; });
        if (unused != known.end()) known.erase(unused);
    }
    known.push_back(surface);
    return surface;
}

}  // namespace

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
    std::vector<float> scaled;
    scaled.reserve(vertices_.size() * 3);
    for (Vec3 v : vertices_) {
        Vec3 p = v * scale;
        scaled.insert(scaled.end(), {p.x, p.y, p.z});
    }
    built->surface = SurfaceOf(std::move(scaled), std::vector<int>(indices_.begin(), indices_.end()));
    const TriangleSurface& surface = *built->surface;
    auto triangles = std::make_unique<TriangleMeshShape>(surface.mesh.get(), surface.grid, surface.tree);
    // Marks the edges shared by neighbouring triangles, so a hull crossing them is
    // pushed along the surface's normal rather than the edge's (see PhysicsWorld).
    triangles->setTriangleInfoMap(surface.edges.get());
    built->shape = std::move(triangles);
    built->triangles = true;
    return built;
}

}  // namespace wl
