// The inner edges kept in the data folder between runs: a later run reads back exactly
// what Bullet worked out, a damaged or foreign file is not believed, and a world
// told to keep them writes them once and reads them the next time.
#include "physics/PhysicsFixture.h"
#include "platform/core/AtomicFile.h"
#include "platform/physics/BuiltShape.h"
#include "platform/physics/EdgeCache.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "support/EdgeMaps.h"
#include "support/TestSupport.h"

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <cmath>

namespace wl::test {
namespace {

// A bumpy patch of cells × cells squares: creased edges of every angle.
struct Patch {
    std::vector<float> vertices;
    std::vector<int> indices;
    explicit Patch(int cells, float lift = 0.f)
    {
        for (int z = 0; z <= cells; ++z)
            for (int x = 0; x <= cells; ++x)
                vertices.insert(vertices.end(), {float(x), lift + 0.3f * std::sin(1.7f * x) * std::cos(1.1f * z), float(z)});
        const auto at = [&](int x, int z) { return z * (cells + 1) + x; };
        for (int z = 0; z < cells; ++z)
            for (int x = 0; x < cells; ++x)
                indices.insert(indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z + 1), at(x, z), at(x + 1, z + 1), at(x + 1, z)});
    }
    btTriangleInfoMap BulletsEdges()
    {
        btTriangleIndexVertexArray mesh(static_cast<int>(indices.size() / 3), indices.data(), 3 * sizeof(int),
                                        static_cast<int>(vertices.size() / 3), vertices.data(), 3 * sizeof(float));
        btBvhTriangleMeshShape shape(&mesh, true, true);
        btTriangleInfoMap edges;
        btGenerateInternalEdgeInfo(&shape, &edges);
        return edges;
    }
};

TEST(EdgeCache, ALaterRunReadsBackExactlyWhatWasWorkedOutAndNothingElse)
{
    TempDir folder;
    const auto file = EdgeCache::FileIn(folder.path());
    Patch a(12), b(12, 1.f);
    const btTriangleInfoMap edgesA = a.BulletsEdges(), edgesB = b.BulletsEdges();
    const btTriangleInfoMap settings;
    const uint64_t keyA = EdgeCache::Key(a.vertices, a.indices, settings);
    const uint64_t keyB = EdgeCache::Key(b.vertices, b.indices, settings);
    ASSERT_NE(keyA, keyB);
    ASSERT_GT(edgesA.size(), 100);
    {
        EdgeCache first(file);
        btTriangleInfoMap none;
        EXPECT_FALSE(first.Find(keyA, none));  // no file yet
        first.Remember(keyA, edgesA);
        first.Remember(keyB, edgesB);
        first.Save();
    }
    EdgeCache later(file);
    btTriangleInfoMap readA, readB, other;
    ASSERT_TRUE(later.Find(keyA, readA));
    ASSERT_TRUE(later.Find(keyB, readB));
    ExpectSameEdges(readA, edgesA);
    ExpectSameEdges(readB, edgesB);
    EXPECT_FALSE(later.Find(keyA ^ 1u, other));

    // Damaged copies are not believed: cut short, a byte changed, someone else's file.
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(file, bytes));
    const std::string damaged[] = {bytes.substr(0, bytes.size() / 2), bytes.substr(0, 20),
                                   [&] { std::string s = bytes; s[s.size() / 3] ^= 0x10; return s; }(),
                                   "not an edge cache at all"};
    for (const std::string& copy : damaged) {
        ASSERT_TRUE(WriteFileAtomically(file, copy));
        EdgeCache reader(file);
        btTriangleInfoMap read;
        EXPECT_FALSE(reader.Find(keyA, read)) << copy.size() << " bytes";
        EXPECT_EQ(read.size(), 0);
    }
}

using EdgeCacheWorld = PhysicsTest;

// A world told to keep them writes a mesh's edges at its first step, for a later
// run (a cache of its own over the same file) to find.
TEST_F(EdgeCacheWorld, AWorldKeepingEdgesWritesThemForTheNextRun)
{
    TempDir folder;
    Physics::KeepEdgesIn(folder.path());
    Patch patch(10, 7.25f);  // triangles no other test builds, so this world works them out
    std::vector<Vec3> vertices;
    for (size_t i = 0; i < patch.vertices.size(); i += 3)
        vertices.emplace_back(patch.vertices[i], patch.vertices[i + 1], patch.vertices[i + 2]);
    GameObject& ground = scene().CreateGameObject("Ground");
    ASSERT_TRUE(ground.AddComponent<MeshCollider>().SetMesh(vertices, {patch.indices.begin(), patch.indices.end()}));
    runner.Step();
    Physics::KeepEdgesIn({});
    ASSERT_TRUE(std::filesystem::exists(EdgeCache::FileIn(folder.path())));
    EdgeCache nextRun(EdgeCache::FileIn(folder.path()));
    btTriangleInfoMap read;
    ASSERT_TRUE(nextRun.Find(EdgeCache::Key(patch.vertices, patch.indices, btTriangleInfoMap()), read));
    ExpectSameEdges(read, patch.BulletsEdges());
}

}  // namespace
}  // namespace wl::test
