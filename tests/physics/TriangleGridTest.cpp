// The grid our static triangle meshes answer queries from, against Bullet's own tree
// over the same triangles: the same nearest crossing for every ray (through Bullet's
// triangle test and through the shape's own), and every triangle whose box meets a
// query box reported exactly once.
#include "platform/physics/TriangleMeshShape.h"

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <vector>

namespace wl {
namespace {

// A bumpy, turned sheet of 40 × 30 quads (about 2 m each) with a wall along one edge.
struct Terrain {
    std::vector<float> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::unique_ptr<TriangleMeshShape> shape;

    Terrain()
    {
        const int nx = 40, nz = 30;
        auto vertex = [&](float x, float y, float z) {
            const float c = std::cos(0.6f), s = std::sin(0.6f);  // diagonal to the grid axes
            vertices.insert(vertices.end(), {c * x - s * z, y, s * x + c * z});
            return static_cast<int>(vertices.size() / 3 - 1);
        };
        for (int j = 0; j <= nz; ++j)
            for (int i = 0; i <= nx; ++i)
                vertex(2.f * i, 0.6f * std::sin(0.3f * i) * std::cos(0.2f * j), 2.f * j);
        for (int j = 0; j < nz; ++j)
            for (int i = 0; i < nx; ++i) {
                const int a = j * (nx + 1) + i, b = a + 1, c = a + nx + 1, d = c + 1;
                indices.insert(indices.end(), {a, c, b, b, c, d});
            }
        const int w0 = vertex(0, -1, 0), w1 = vertex(80, -1, 0), w2 = vertex(80, 3, 0), w3 = vertex(0, 3, 0);
        indices.insert(indices.end(), {w0, w1, w2, w0, w2, w3});
        const int triangles = static_cast<int>(indices.size() / 3);
        mesh = std::make_unique<btTriangleIndexVertexArray>(triangles, indices.data(), 3 * static_cast<int>(sizeof(int)),
                                                            static_cast<int>(vertices.size() / 3), vertices.data(),
                                                            3 * static_cast<int>(sizeof(float)));
        shape = std::make_unique<TriangleMeshShape>(mesh.get(), vertices.data(), indices.data(), triangles);
        shape->EnsureTree();  // the tests compare against Bullet's own tree
    }
};

struct Nearest final : btTriangleRaycastCallback {
    Nearest(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to, 0) {}
    btScalar reportHit(const btVector3&, btScalar fraction, int, int triangle) override
    {
        if (fraction < best) {
            best = fraction;
            index = triangle;
        }
        return fraction;
    }
    float best = 2.f;
    int index = -1;
};

struct Tally final : btTriangleCallback {
    void processTriangle(btVector3*, int, int index) override { ++seen[index]; }
    std::map<int, int> seen;
};

TEST(TriangleGrid, RaysFindWhatBulletsTreeFinds)
{
    Terrain t;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0.f, 1.f);
    int hits = 0;
    for (int n = 0; n < 3000; ++n) {
        const btVector3 at(-40.f + 120.f * u(rng), 4.f * u(rng) - 1.f, -10.f + 90.f * u(rng));
        // Wheel-like drops most of the time, long slanted sensor rays otherwise.
        const btVector3 reach = n % 3 ? btVector3(0.2f * (u(rng) - 0.5f), -3.f, 0.2f * (u(rng) - 0.5f))
                                      : btVector3(60.f * (u(rng) - 0.5f), -4.f * u(rng), 60.f * (u(rng) - 0.5f));
        // Bullet's triangle test fed by the grid's box query and by Bullet's own tree.
        Nearest grid(at, at + reach), tree(at, at + reach);
        btVector3 lo = at, hi = at;
        lo.setMin(at + reach);
        hi.setMax(at + reach);
        t.shape->processAllTriangles(&grid, lo, hi);
        t.shape->performRaycast(&tree, at, at + reach);
        ASSERT_EQ(grid.index, tree.index) << "ray " << n;
        ASSERT_EQ(grid.best, tree.best) << "ray " << n;
        // The shape's own nearest-hit test agrees too, with a unit normal facing the start.
        float fraction = -1.f;
        btVector3 normal(0, 0, 0);
        ASSERT_EQ(t.shape->NearestHit(at, at + reach, fraction, normal), tree.index >= 0) << "ray " << n;
        if (tree.index >= 0) {
            ASSERT_EQ(fraction, tree.best) << "ray " << n;
            ASSERT_NEAR(normal.length(), 1.f, 1e-5f);
            ASSERT_LT(normal.dot(reach), 0.f) << "ray " << n;
        }
        hits += grid.index >= 0;
    }
    EXPECT_GT(hits, 500);  // the rays did meet the surface
}

TEST(TriangleGrid, BoxQueriesReportEveryOverlappingTriangleOnce)
{
    Terrain t;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(0.f, 1.f);
    for (int n = 0; n < 300; ++n) {
        const btVector3 centre(-40.f + 120.f * u(rng), 2.f * u(rng) - 0.5f, -10.f + 90.f * u(rng));
        const btVector3 half(0.1f + 6.f * u(rng), 0.1f + u(rng), 0.1f + 6.f * u(rng));
        Tally tally;
        t.shape->processAllTriangles(&tally, centre - half, centre + half);
        for (size_t k = 0; k < t.indices.size() / 3; ++k) {
            btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
            for (int c = 0; c < 3; ++c) {
                const float* v = &t.vertices[3 * static_cast<size_t>(t.indices[3 * k + c])];
                lo.setMin(btVector3(v[0], v[1], v[2]));
                hi.setMax(btVector3(v[0], v[1], v[2]));
            }
            const btVector3 qlo = centre - half, qhi = centre + half;
            const bool overlaps = lo.x() <= qhi.x() && hi.x() >= qlo.x() && lo.y() <= qhi.y() && hi.y() >= qlo.y() &&
                                  lo.z() <= qhi.z() && hi.z() >= qlo.z();
            const auto found = tally.seen.find(static_cast<int>(k));
            if (overlaps) {
                ASSERT_TRUE(found != tally.seen.end()) << "query " << n << " missed triangle " << k;
            }
            if (found != tally.seen.end()) {
                ASSERT_EQ(found->second, 1) << "query " << n << " triangle " << k;
            }
        }
    }
}

}  // namespace
}  // namespace wl
