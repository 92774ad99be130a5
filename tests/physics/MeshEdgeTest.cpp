#include "physics/PhysicsFixture.h"
#include "platform/physics/BuiltShape.h"
#include "platform/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <cmath>

namespace wl::test {
namespace {

// Keeps the worst tilt of the contact normals a body sees, in degrees from +Y.
class NormalRecorder : public Component {
public:
    float worstTiltDegrees = 0.f;
    int contacts = 0;

    void OnCollisionEnter(const Collision& c) override { Record(c); }
    void OnCollisionStay(const Collision& c) override { Record(c); }

private:
    void Record(const Collision& c)
    {
        for (const ContactPoint& p : c.contacts) {
            ++contacts;
            const float tilt = glm::degrees(std::acos(std::clamp(p.normal.y, -1.f, 1.f)));
            worstTiltDegrees = std::max(worstTiltDegrees, tilt);
        }
    }
};

// A flat frictionless floor of cells × cells squares, two triangles each, centred on
// the origin at y = 0.
void MeshFloor(GameObject& go, int cells, float cell)
{
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
    const float half = 0.5f * cells * cell;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) vertices.emplace_back(x * cell - half, 0.f, z * cell - half);
    const auto at = [&](int x, int z) { return static_cast<uint32_t>(z * (cells + 1) + x); };
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x)
            indices.insert(indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z + 1), at(x, z), at(x + 1, z + 1), at(x + 1, z)});
    auto& mesh = go.AddComponent<MeshCollider>();
    ASSERT_TRUE(mesh.SetMesh(std::move(vertices), std::move(indices)));
    mesh.SetMaterial({0.f, 0.f});
}

using MeshEdgeTest = PhysicsTest;

// Triangle edges inside a flat mesh are not ledges: a hull sliding over them is pushed
// straight up and slides on without being flipped.
TEST_F(MeshEdgeTest, ABoxSlidingFastOverManySmallTrianglesIsPushedStraightUp)
{
    GameObject& floor = scene().CreateGameObject("Road");
    MeshFloor(floor, 160, 0.5f);
    GameObject& box = Box("Hull", Vec3(-30.f, 0.3f, -1.f), Vec3(1.8f, 0.5f, 4.f), 1200.f);
    box.transform().SetRotation(math::AngleAxis(90.f, math::Up));  // long side along the slide
    box.GetComponent<BoxCollider>()->SetMaterial({0.f, 0.f});
    auto& body = *box.GetComponent<RigidBody>();
    auto& normals = box.AddComponent<NormalRecorder>();
    runner.Step();
    body.SetVelocity(Vec3(25.f, -1.f, 3.f));

    float worstSpin = 0.f;
    for (int i = 0; i < 100; ++i) {
        runner.Step();
        worstSpin = std::max(worstSpin, glm::length(body.angularVelocity()));
    }
    EXPECT_GT(normals.contacts, 50);
    EXPECT_LT(normals.worstTiltDegrees, 3.f);
    // A few small contact points at a time rock it a little (tenths of rad/s); edge
    // normals used to spin it at several rad/s and tip it over.
    EXPECT_LT(worstSpin, 1.f);
    EXPECT_GT(box.transform().up().y, 0.999f);
    EXPECT_GT(box.transform().forward().x, 0.9998f);  // still heading along the slide
    EXPECT_GT(box.transform().position().x, 10.f);  // still sliding
}

// Colliders of the very same triangles share one surface (grid, inner edges), wherever
// and whenever they are built; the shape's bounds are what Bullet works out for those
// triangles on its own (the inner edges are checked on the tracks' own meshes).
TEST_F(MeshEdgeTest, CollidersOfTheSameTrianglesShareTheirSurface)
{
    GameObject& a = scene().CreateGameObject("RoadA");
    GameObject& b = scene().CreateGameObject("RoadB");
    MeshFloor(a, 12, 1.5f);
    MeshFloor(b, 12, 1.5f);
    const auto& colliderA = *a.GetComponent<MeshCollider>();
    const auto builtA = colliderA.BuildShape(Vec3(1.f), false);
    const auto builtB = b.GetComponent<MeshCollider>()->BuildShape(Vec3(1.f), false);
    ASSERT_TRUE(builtA && builtA->surface && builtB);
    EXPECT_EQ(builtA->surface, builtB->surface);
    const auto larger = colliderA.BuildShape(Vec3(2.f), false);
    EXPECT_NE(larger->surface, builtA->surface);

    // The bounds Bullet works out for those triangles on its own.
    std::vector<float> vertices;
    for (Vec3 v : colliderA.vertices()) vertices.insert(vertices.end(), {v.x, v.y, v.z});
    std::vector<int> indices(colliderA.indices().begin(), colliderA.indices().end());
    btTriangleIndexVertexArray mesh(static_cast<int>(indices.size() / 3), indices.data(), 3 * sizeof(int),
                                    static_cast<int>(vertices.size() / 3), vertices.data(), 3 * sizeof(float));
    btBvhTriangleMeshShape bullet(&mesh, true, false);
    btVector3 lo0, hi0, lo1, hi1;
    builtA->shape->getAabb(btTransform::getIdentity(), lo0, hi0);
    bullet.getAabb(btTransform::getIdentity(), lo1, hi1);
    EXPECT_EQ(lo0, lo1);
    EXPECT_EQ(hi0, hi1);
}

}  // namespace
}  // namespace wl::test
