/*
 * Builds boxes or triangle meshes at known places, casts rays and spheres at them, and compares
 * the collider, point, normal and distance that come back with values worked out by hand from the
 * sizes. Some tests run a step first while others query straight after building, so a query has to
 * see colliders that no step has touched yet. Where a layer or a position changes between queries,
 * the ray is cast again to show that the answer follows.
 */
#include "physics/PhysicsFixture.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"

#include <random>

namespace wl::test {
namespace {

using QueryTest = PhysicsTest;

constexpr Vec3 kDown{0.f, -1.f, 0.f};

TEST_F(QueryTest, RaycastReportsTheNearestSurface)
{
    Ground();
    // The crate's top is at 1 + 2/2 = 2 m and its bottom rests on the ground's top at 0, so
    // gravity leaves it in place during the step.
    GameObject& crate = Box("Crate", Vec3(0.f, 1.f, 0.f), Vec3(2.f), 5.f);
    runner.Step();
    RaycastHit hit;
    // The direction is 3 long, yet the distance has to come back in metres: 10 − 2 = 8, not 8/3 of
    // the direction.
    ASSERT_TRUE(Physics::Raycast(scene(), Vec3(0.f, 10.f, 0.f), Vec3(0.f, -3.f, 0.f), hit));
    EXPECT_EQ(&hit.collider->gameObject(), &crate);
    EXPECT_EQ(hit.rigidbody, crate.GetComponent<RigidBody>());
    EXPECT_EQ(hit.transform, &crate.transform());
    EXPECT_NEAR(hit.point.y, 2.f, 1e-3f);
    EXPECT_NEAR(hit.distance, 8.f, 1e-3f);
    EXPECT_NEAR(glm::dot(hit.normal, math::Up), 1.f, 1e-4f);

    EXPECT_FALSE(Physics::Raycast(scene(), Vec3(0.f, 10.f, 0.f), kDown, hit, 7.5f)) << "stops at maxDistance";
    EXPECT_FALSE(Physics::Raycast(scene(), Vec3(0.f, 1.f, 0.f), math::Up, hit)) << "starts inside the crate";
    EXPECT_FALSE(Physics::Raycast(scene(), Vec3(0.f, 10.f, 0.f), Vec3(0.f), hit)) << "no direction";

    // Without a scene, queries use the world that ran last.
    EXPECT_TRUE(Physics::Raycast(Vec3(0.f, 10.f, 0.f), kDown, hit));
    EXPECT_EQ(&hit.collider->gameObject(), &crate);
}

TEST_F(QueryTest, LayerMasksPickTheLayersAndLayerTwoIsNeverHit)
{
    Box("Floor8", Vec3(0.f, 0.f, 0.f), Vec3(4.f, 1.f, 4.f), 0.f, 8);
    Box("Roof5", Vec3(0.f, 4.f, 0.f), Vec3(4.f, 1.f, 4.f), 0.f, 5);
    // This box is first in the way from above: its top is at 8.5, over the roof's 4.5 and the
    // floor's 0.5. A ray that reports Roof5 has passed through it.
    Box("Hidden", Vec3(0.f, 8.f, 0.f), Vec3(4.f, 1.f, 4.f), 0.f, Physics::IgnoreRaycastLayer);
    struct Case {
        int mask;
        const char* expected;  // nullptr: no hit
    };
    // The last row asks for the ignored layer by its own bit and still gets nothing, so the
    // exclusion wins over the mask.
    const Case cases[] = {
        {Physics::AllLayers, "Roof5"},
        {Physics::DefaultRaycastLayers, "Roof5"},
        {1 << 8, "Floor8"},
        {(1 << 8) | (1 << 5), "Roof5"},
        {1 << 3, nullptr},
        {1 << Physics::IgnoreRaycastLayer, nullptr},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool any = Physics::Raycast(scene(), Vec3(0.f, 20.f, 0.f), kDown, hit, Physics::Infinity, c.mask);
        SCOPED_TRACE(c.mask);
        ASSERT_EQ(any, c.expected != nullptr);
        if (any) {
            EXPECT_EQ(hit.collider->gameObject().name, c.expected);
        }
    }
}

TEST_F(QueryTest, ABodysCollidersCanBeHiddenOneByOneOnLayerTwo)
{
    GameObject& car = Box("Car", Vec3(0.f, 1.f, 0.f), Vec3(2.f, 1.f, 4.f), 100.f);
    GameObject& roof = scene().CreateGameObject("Roof", &car.transform());
    roof.transform().SetLocalPosition(Vec3(0.f, 1.f, 0.f));
    roof.AddComponent<BoxCollider>().SetSize(Vec3(1.5f, 1.f, 2.f));
    // Kinematic, so the car does not fall during the step and the heights stay as built: roof from
    // 1.5 to 2.5, car from 0.5 to 1.5.
    car.GetComponent<RigidBody>()->SetIsKinematic(true);
    runner.Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(scene(), Vec3(0.f, 10.f, 0.f), kDown, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Roof");
    // No step runs between the layer changes and the casts, so the query has to read the layer as
    // it is at that moment, and from the collider's own object rather than the body's.
    roof.layer = Physics::IgnoreRaycastLayer;
    ASSERT_TRUE(Physics::Raycast(scene(), Vec3(0.f, 10.f, 0.f), kDown, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Car");
    car.layer = Physics::IgnoreRaycastLayer;
    EXPECT_FALSE(Physics::Raycast(scene(), Vec3(0.f, 10.f, 0.f), kDown, hit));
    car.layer = roof.layer = 0;
    ASSERT_TRUE(Physics::Raycast(scene(), Vec3(0.f, 10.f, 0.f), kDown, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Roof");
}

TEST_F(QueryTest, TriggersAreHitAsTheQueryAsks)
{
    Box("Floor", Vec3(0.f), Vec3(4.f, 1.f, 4.f));
    Box("Zone", Vec3(0.f, 4.f, 0.f), Vec3(4.f, 1.f, 4.f)).GetComponent<BoxCollider>()->SetIsTrigger(true);
    struct Case {
        bool global;
        QueryTriggerInteraction query;
        const char* expected;
    };
    // UseGlobal follows the switch; Collide and Ignore override it, which rows three and four show
    // by setting it the other way. The zone lies above the floor, so it is the nearest hit when
    // triggers count.
    const Case cases[] = {
        {true, QueryTriggerInteraction::UseGlobal, "Zone"},
        {false, QueryTriggerInteraction::UseGlobal, "Floor"},
        {false, QueryTriggerInteraction::Collide, "Zone"},
        {true, QueryTriggerInteraction::Ignore, "Floor"},
    };
    for (const Case& c : cases) {
        Physics::SetQueriesHitTriggers(c.global);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(scene(), Vec3(0.f, 10.f, 0.f), kDown, hit, Physics::Infinity,
                                     Physics::AllLayers, c.query));
        EXPECT_EQ(hit.collider->gameObject().name, c.expected) << c.global << static_cast<int>(c.query);
    }
}

TEST_F(QueryTest, SphereCastStopsWhereTheSphereTouches)
{
    Box("Wall", Vec3(10.f, 0.f, 0.f), Vec3(1.f, 10.f, 10.f));
    Box("Post", Vec3(0.f, 0.f, 3.f), Vec3(1.f));  // beside the path, not in it
    Box("Around", Vec3(0.f), Vec3(0.4f));         // the sphere starts overlapping it
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(scene(), Vec3(0.f), 1.f, Vec3(1.f, 0.f, 0.f), hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Wall");
    // The wall's near face is at 10 − 0.5 = 9.5 and the sphere's centre stops one radius before
    // it. The distance is how far the centre travels, 8.5, while the point is where the surfaces
    // touch, 9.5.
    EXPECT_NEAR(hit.distance, 10.f - 0.5f - 1.f, 0.02f);
    EXPECT_NEAR(hit.point.x, 9.5f, 0.02f);
    EXPECT_NEAR(hit.normal.x, -1.f, 1e-3f);
    EXPECT_FALSE(Physics::SphereCast(scene(), Vec3(0.f), 1.f, Vec3(1.f, 0.f, 0.f), hit, 8.f));

    // A fat sphere catches the post that a thin ray misses.
    ASSERT_TRUE(Physics::SphereCast(scene(), Vec3(-5.f, 0.f, 1.5f), 1.f, Vec3(1.f, 0.f, 0.f), hit));
    // At z = 1.5 the sphere reaches z = 2.5, just where the post's near side begins, so this is a
    // grazing touch. The ray passes 1 m beside the post.
    EXPECT_EQ(hit.collider->gameObject().name, "Post");
    ASSERT_TRUE(Physics::Raycast(scene(), Vec3(-5.f, 0.f, 1.5f), Vec3(1.f, 0.f, 0.f), hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Wall");
}

TEST_F(QueryTest, RaycastAllAndOverlapSphereListWhatIsThere)
{
    for (int i = 0; i < 4; ++i) Box("Slab" + std::to_string(i), Vec3(0.f, i * 3.f, 0.f), Vec3(4.f, 1.f, 4.f));
    auto hits = Physics::RaycastAll(scene(), Vec3(0.f, 20.f, 0.f), kDown);
    ASSERT_EQ(hits.size(), 4u);
    // Hits come nearest first, which from above is Slab3 down to Slab0, the reverse of the order
    // they were made in.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(hits[static_cast<size_t>(i)].collider->gameObject().name, "Slab" + std::to_string(3 - i));
    EXPECT_LT(hits[0].distance, hits[1].distance);

    auto near = Physics::OverlapSphere(scene(), Vec3(0.f, 4.f, 0.f), 1.7f);
    // The sphere spans heights 2.3 to 5.7: it reaches Slab1's top at 3.5 and just dips into Slab2,
    // whose underside is at 5.5. Slab0 ends at 0.5 and Slab3 starts at 8.5.
    ASSERT_EQ(near.size(), 2u);
    EXPECT_EQ(near[0]->gameObject().name, "Slab1");
    EXPECT_EQ(near[1]->gameObject().name, "Slab2");
    EXPECT_TRUE(Physics::OverlapSphere(scene(), Vec3(0.f, 4.f, 0.f), 1.7f, 1 << 6).empty());
}

TEST_F(QueryTest, RaysFindAFloorHundredsOfMetresWide)
{
    Ground(4000.f);
    GameObject& road = scene().CreateGameObject("Ramp");
    road.transform().SetPosition(Vec3(0.f, 0.f, 3000.f));
    road.transform().SetRotation(math::Euler(-10.f, 0.f, 0.f));
    road.AddComponent<BoxCollider>().SetSize(Vec3(1000.f, 1.f, 1000.f));
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> across(-1800.f, 1800.f);
    int misses = 0;
    float worst = 0.f;
    for (int i = 0; i < 500; ++i) {
        const Vec3 from(across(rng), 0.3f, across(rng) * 0.5f);
        RaycastHit hit;
        // Each ray starts 0.3 m above the floor and ends 0.3 m below it, so a height error of that
        // size on the huge box shows up as a miss.
        if (!Physics::Raycast(scene(), from, kDown, hit, 0.6f)) {
            ++misses;
            continue;
        }
        worst = std::max(worst, std::fabs(hit.point.y));
    }
    EXPECT_EQ(misses, 0);
    EXPECT_LT(worst, 1e-3f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(scene(), Vec3(300.f, 200.f, 3000.f), kDown, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Ramp");
    EXPECT_NEAR(hit.normal.z, -std::sin(10.f * math::Deg2Rad), 1e-3f);  // tilted back by 10°
}

TEST_F(QueryTest, AStaticColliderMovedByItsTransformIsFoundWhereItIs)
{
    GameObject& slab = Box("Slab", Vec3(0.f, 1.f, 0.f), Vec3(2.f, 0.5f, 2.f));
    Box("Other", Vec3(20.f, 1.f, 0.f), Vec3(2.f, 0.5f, 2.f));  // stays put throughout
    runner.Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(scene(), Vec3(0.f, 5.f, 0.f), kDown, hit));
    EXPECT_NEAR(hit.point.y, 1.25f, 1e-3f);
    for (float x : {6.f, 12.f}) {  // moved twice, a step apart
        slab.transform().SetPosition(Vec3(x, 2.f, 0.f));
        runner.Step();
        // The slab has no body, so the step has to pick up its new transform. Its last place is 6
        // m back: 0 on the first pass, 6 on the second.
        EXPECT_FALSE(Physics::Raycast(scene(), Vec3(x - 6.f, 5.f, 0.f), kDown, hit, 10.f)) << "left its old place";
        ASSERT_TRUE(Physics::Raycast(scene(), Vec3(x, 5.f, 0.f), kDown, hit));
        EXPECT_EQ(&hit.collider->gameObject(), &slab);
        EXPECT_NEAR(hit.point.y, 2.25f, 1e-3f);
    }
}

TEST_F(QueryTest, RaysMeetATriangleMeshWhereverItsObjectIsPlaced)
{
    // A 20 m square of two triangles, on an object moved, turned and tilted by 30°.
    GameObject& ramp = scene().CreateGameObject("Ramp");
    ramp.transform().SetPosition(Vec3(50.f, 3.f, -20.f));
    ramp.transform().SetRotation(math::Euler(0.f, 45.f, 0.f) * math::Euler(-30.f, 0.f, 0.f));
    auto& mesh = ramp.AddComponent<MeshCollider>();
    // Both triangles are wound so that their normals point along local +Y, the side the rays come
    // from.
    ASSERT_TRUE(mesh.SetMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2}));
    runner.Step();
    const Transform& t = ramp.transform();
    // The centre lies on the diagonal both triangles share; the other two points lie one in each
    // triangle.
    for (Vec3 local : {Vec3(0.f), Vec3(6.f, 0.f, -3.f), Vec3(-8.f, 0.f, 8.f)}) {
        const Vec3 on = t.TransformPoint(local);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(scene(), on + Vec3(0.f, 5.f, 0.f), kDown, hit));
        EXPECT_EQ(&hit.collider->gameObject(), &ramp);
        EXPECT_LT(glm::distance(hit.point, on), 1e-3f);
        EXPECT_NEAR(glm::dot(hit.normal, t.up()), 1.f, 1e-4f);
    }
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(scene(), t.TransformPoint(Vec3(12.f, 0.f, 0.f)) + Vec3(0.f, 5.f, 0.f), kDown, hit, 10.f))
        << "beside the square";
}

TEST_F(QueryTest, LongRaysAndSweepsMeetAFineTriangleMesh)
{
    // A 40 m floor of 1 m squares: a slanting ray across it passes far more grid cells
    // than a short ray, and a sphere is swept onto it, both through Bullet's own tree.
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
    for (int z = 0; z <= 40; ++z)
        for (int x = 0; x <= 40; ++x) vertices.push_back(Vec3(x - 20.f, 0.f, z - 20.f));
    for (uint32_t z = 0; z < 40; ++z)
        for (uint32_t x = 0; x < 40; ++x) {
            // Adding 41 goes one row on, as a row of 40 squares has 41 vertices. For x = 0, z = 1:
            // a = 41, b = 42, c = 82, d = 83. Both triangles face up.
            const uint32_t a = z * 41 + x, b = a + 1, c = a + 41, d = c + 1;
            indices.insert(indices.end(), {a, c, d, a, d, b});
        }
    GameObject& floor = scene().CreateGameObject("Floor");
    ASSERT_TRUE(floor.AddComponent<MeshCollider>().SetMesh(vertices, indices));
    runner.Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(scene(), Vec3(-19.f, 4.f, -19.f), Vec3(36.f, -4.f, 36.f), hit));
    EXPECT_EQ(&hit.collider->gameObject(), &floor);
    // The direction drops exactly 4 m, so the hit is at its end: x = −19 + 36 = 17. With x equal
    // to z all along, the ray runs above the shared diagonals and lands on a vertex, where a gap
    // between triangles would show.
    EXPECT_NEAR(hit.point.x, 17.f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 0.f, 1e-4f);
    ASSERT_TRUE(Physics::SphereCast(scene(), Vec3(3.5f, 5.f, -7.25f), 0.5f, kDown, hit));
    EXPECT_EQ(&hit.collider->gameObject(), &floor);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

}  // namespace
}  // namespace wl::test
