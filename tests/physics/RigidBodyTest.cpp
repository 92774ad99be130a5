/*
 * Steps small scenes and checks how bodies fall, rest, spin and answer the calls game code makes
 * on them. Expected values are worked out by hand from mass, size and step length, with gravity
 * switched off where it would blur a push. Some calls show at once (an impulse, SetPosition),
 * while others are checked after the next step (a moved transform, a removed body), so the place
 * of each runner.Step() matters. Time's scale is static, so the test that changes it sets it back.
 */
#include "physics/PhysicsFixture.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsStepListener.h"
#include "platform/physics/SphereCollider.h"

namespace wl::test {
namespace {

using RigidBodyTest = PhysicsTest;

TEST_F(RigidBodyTest, ShapesFallAndComeToRestOnTheGround)
{
    struct Case {
        const char* name;
        std::function<void(GameObject&)> add;
        float restHeight;  // of the object's origin, m
    };
    // The rest height is half the shape's height less the collider's centre offset: 0.6 / 2 = 0.3
    // for the box, the radius 0.4 for the sphere, and 1 / 2 − 0.5 = 0 for the box raised above its
    // origin.
    const std::vector<Case> cases = {
        {"box", [](GameObject& g) { g.AddComponent<BoxCollider>().SetSize(Vec3(1.f, 0.6f, 1.f)); }, 0.3f},
        {"sphere", [](GameObject& g) { g.AddComponent<SphereCollider>().SetRadius(0.4f); }, 0.4f},
        {"offset box", [](GameObject& g) {
             auto& b = g.AddComponent<BoxCollider>();
             b.SetSize(Vec3(1.f));
             b.SetCenter(Vec3(0.f, 0.5f, 0.f));
         }, 0.f},
    };
    Ground();
    float x = -10.f;
    std::vector<GameObject*> objects;
    for (const Case& c : cases) {
        GameObject& go = scene().CreateGameObject(c.name);
        go.transform().SetPosition(Vec3(x += 5.f, 3.f, 0.f));
        c.add(go);
        go.AddComponent<RigidBody>().SetMass(10.f);
        objects.push_back(&go);
    }
    runner.StepSeconds(5.0);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_NEAR(objects[i]->transform().position().y, cases[i].restHeight, 0.02f);
        auto* body = objects[i]->GetComponent<RigidBody>();
        EXPECT_LT(glm::length(body->velocity()), 0.01f);
        EXPECT_TRUE(body->IsSleeping());
    }
}

TEST_F(RigidBodyTest, CapsuleStandsOnItsEndAndRestsOnATriangleMesh)
{
    GameObject& floor = scene().CreateGameObject("Road");
    auto& mesh = floor.AddComponent<MeshCollider>();
    ASSERT_TRUE(mesh.SetMesh({{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}}, {0, 2, 1, 0, 3, 2}));
    GameObject& capsule = scene().CreateGameObject("Capsule");
    capsule.transform().SetPosition(Vec3(0.f, 2.f, 0.f));
    auto& c = capsule.AddComponent<CapsuleCollider>();
    c.SetRadius(0.3f);
    c.SetHeight(1.6f);
    auto& body = capsule.AddComponent<RigidBody>();
    // Standing on a round end is unstable, so rotation is frozen to keep the capsule upright.
    body.SetConstraints(RigidbodyConstraints::FreezeRotation);
    runner.StepSeconds(3.0);
    // The height of 1.6 counts both round ends, so the centre rests at 0.8; with the ends added on
    // top it would be 1.1.
    EXPECT_NEAR(capsule.transform().position().y, 0.8f, 0.02f);
}

TEST_F(RigidBodyTest, MeshRefusesBadIndicesAndKeepsItsMesh)
{
    GameObject& go = scene().CreateGameObject("Mesh");
    auto& mesh = go.AddComponent<MeshCollider>();
    ASSERT_TRUE(mesh.SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2}));
    LogCapture log;
    // A refused call must leave the first mesh as it was. This list names vertex 5 of 2; the next
    // has two indices, so no whole triangle.
    EXPECT_FALSE(mesh.SetMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 5}));
    EXPECT_FALSE(mesh.SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1}));
    EXPECT_TRUE(log.Contains("index 5 is past the 2 vertices"));
    EXPECT_TRUE(log.Contains("not a multiple of 3"));
    EXPECT_EQ(mesh.indices().size(), 3u);
}

TEST_F(RigidBodyTest, ForceModesChangeVelocityAsTheirUnitsSay)
{
    struct Case {
        ForceMode mode;
        float expected;  // m/s after one step of a 10-unit push on 2 kg
    };
    // Force and Impulse are divided by the 2 kg, the other two are not; Force and Acceleration act
    // over one step, the other two at once. With a 0.02 s step that gives 0.1, 0.2, 5 and 10 m/s.
    const Case cases[] = {
        {ForceMode::Force, 10.f / 2.f * Time::fixedDeltaTime},
        {ForceMode::Acceleration, 10.f * Time::fixedDeltaTime},
        {ForceMode::Impulse, 10.f / 2.f},
        {ForceMode::VelocityChange, 10.f},
    };
    for (const Case& c : cases) {
        GameObject& go = Box("Pushed", Vec3(0.f), Vec3(1.f), 2.f);
        auto* body = go.GetComponent<RigidBody>();
        body->SetUseGravity(false);
        runner.Step();
        body->AddForce(Vec3(10.f, 0.f, 0.f), c.mode);
        runner.Step();
        EXPECT_NEAR(body->velocity().x, c.expected, 1e-3f) << static_cast<int>(c.mode);
        runner.Step();  // a Force lasts one step only
        EXPECT_NEAR(body->velocity().x, c.expected, 1e-3f) << static_cast<int>(c.mode);
        // The next case puts its box in the same place, so this one has to be gone first; two
        // overlapping boxes would push each other apart and spoil the velocity.
        Destroy(go);
        runner.Step();
    }
}

TEST_F(RigidBodyTest, TorqueAtAnOffsetPointSpinsTheBody)
{
    GameObject& go = Box("Spun", Vec3(0.f), Vec3(1.f), 6.f);  // moments 1 kg·m² each
    auto* body = go.GetComponent<RigidBody>();
    body->SetUseGravity(false);
    runner.Step();
    EXPECT_NEAR(body->inertiaTensor().y, 1.f, 1e-4f);
    // The body's centre is at the origin, so the arm is (1, 0, 0) and arm × impulse = (0, −1, 0).
    // With a moment of 1 that is the spin itself, readable without a step.
    body->AddForceAtPosition(Vec3(0.f, 0.f, 1.f), Vec3(1.f, 0.f, 0.f), ForceMode::Impulse);
    EXPECT_NEAR(body->angularVelocity().y, -1.f, 1e-4f);  // +Z pushed at +X turns toward −X
    EXPECT_NEAR(body->velocity().z, 1.f / 6.f, 1e-4f);
    EXPECT_NEAR(glm::length(body->GetPointVelocity(Vec3(1.f, 0.f, 0.f))), 1.f / 6.f + 1.f, 1e-3f);
}

TEST_F(RigidBodyTest, CentreOfMassFollowsTheCollidersUntilSet)
{
    GameObject& root = Box("Dumbbell", Vec3(0.f, 5.f, 0.f), Vec3(1.f), 4.f);
    GameObject& far = scene().CreateGameObject("Far", &root.transform());
    far.transform().SetLocalPosition(Vec3(2.f, 0.f, 0.f));
    far.AddComponent<BoxCollider>();
    auto* body = root.GetComponent<RigidBody>();
    body->SetUseGravity(false);
    runner.Step();
    EXPECT_NEAR(body->centerOfMass().x, 1.f, 1e-4f);
    EXPECT_NEAR(body->worldCenterOfMass().x, 1.f, 1e-4f);

    body->SetCenterOfMass(Vec3(0.f, -1.f, 0.f));
    runner.Step();
    // Moving the centre of mass must not move the object: its origin stays at y = 5 while the
    // centre is now 1 m below it, at 4.
    EXPECT_NEAR(glm::length(root.transform().position() - Vec3(0.f, 5.f, 0.f)), 0.f, 1e-4f);
    EXPECT_NEAR(body->worldCenterOfMass().y, 4.f, 1e-4f);
    body->ResetCenterOfMass();
    runner.Step();
    EXPECT_NEAR(body->centerOfMass().x, 1.f, 1e-4f);
}

TEST_F(RigidBodyTest, MovingTheTransformTeleportsAndKeepsVelocity)
{
    GameObject& go = Box("Car", Vec3(0.f, 5.f, 0.f), Vec3(1.f), 10.f);
    auto* body = go.GetComponent<RigidBody>();
    body->SetUseGravity(false);
    body->SetVelocity(Vec3(1.f, 0.f, 0.f));
    runner.Step();
    go.transform().SetPosition(Vec3(50.f, 5.f, 0.f));
    runner.Step();
    // The step carries the body on from its new place by 1 m/s × 0.02 s. The jump of about 50 m
    // must not be taken for motion, which would show as a huge velocity.
    EXPECT_NEAR(go.transform().position().x, 50.f + 0.02f, 1e-4f);
    EXPECT_NEAR(body->velocity().x, 1.f, 1e-5f);

    body->SetPosition(Vec3(-3.f, 1.f, 2.f));  // takes effect at once
    EXPECT_NEAR(glm::length(body->position() - Vec3(-3.f, 1.f, 2.f)), 0.f, 1e-5f);
    body->SetRotation(math::Euler(0.f, 90.f, 0.f));
    EXPECT_LT(math::Angle(body->rotation(), math::Euler(0.f, 90.f, 0.f)), 0.01f);
}

TEST_F(RigidBodyTest, KinematicBodyIsMovedByGameCodeAndPushesOthers)
{
    Ground();
    GameObject& pusher = Box("Pusher", Vec3(-3.f, 0.5f, 0.f), Vec3(1.f), 100.f);
    auto* kinematic = pusher.GetComponent<RigidBody>();
    kinematic->SetIsKinematic(true);
    GameObject& crate = Box("Crate", Vec3(0.f, 0.5f, 0.f), Vec3(1.f), 10.f);
    runner.StepSeconds(0.5);
    for (int i = 0; i < 100; ++i) {
        kinematic->MovePosition(kinematic->position() + Vec3(0.04f, 0.f, 0.f));  // 2 m/s
        runner.Step();
    }
    // 100 steps of 0.04 m take the pusher from −3 to 1. Its front is then at 1.5, so the crate is
    // centred near 2; the bound of 1.8 leaves room for some overlap.
    EXPECT_NEAR(pusher.transform().position().x, 1.f, 1e-3f);
    EXPECT_NEAR(pusher.transform().position().y, 0.5f, 1e-3f);  // no gravity, not pushed back
    EXPECT_GT(crate.transform().position().x, 1.8f);
}

TEST_F(RigidBodyTest, NothingMovesWhileTimeIsStopped)
{
    GameObject& go = Box("Falling", Vec3(0.f, 10.f, 0.f), Vec3(1.f), 1.f);
    runner.Step();
    const float y = go.transform().position().y;
    const int64_t steps = world().stepCount();
    Time::SetTimeScale(0.f);
    runner.StepSeconds(1.0);
    EXPECT_EQ(go.transform().position().y, y);
    EXPECT_EQ(world().stepCount(), steps);
    Time::SetTimeScale(1.f);
    runner.Step();
    EXPECT_LT(go.transform().position().y, y);
}

TEST_F(RigidBodyTest, RemovingTheBodyLeavesItsCollidersStatic)
{
    Ground();
    GameObject& go = Box("Crate", Vec3(0.f, 3.f, 0.f), Vec3(1.f), 5.f);
    runner.StepSeconds(0.2);
    // The crate is still in the air: 0.2 s of falling takes only about 0.2 m off its 3 m. One more
    // second would bring a body to the ground, so an unchanged y shows that the collider stays
    // put.
    Destroy(*go.GetComponent<RigidBody>());
    runner.Step();
    const float y = go.transform().position().y;
    runner.StepSeconds(1.0);
    EXPECT_EQ(go.transform().position().y, y);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(scene(), Vec3(0.f, 10.f, 0.f), Vec3(0.f, -1.f, 0.f), hit));
    EXPECT_EQ(&hit.collider->gameObject(), &go);
    EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(RigidBodyTest, StepListenersPushBodiesBeforeEveryInternalStep)
{
    struct Thruster : PhysicsStepListener {
        RigidBody* body = nullptr;
        std::vector<float> steps;
        void PhysicsPreStep(PhysicsWorld&, float dt, int) override
        {
            steps.push_back(dt);
            body->AddForce(Vec3(0.f, 0.f, 1.f), ForceMode::Impulse);  // 1 N·s each internal step
        }
    };
    GameObject& go = Box("Rocket", Vec3(0.f), Vec3(1.f), 1.f);
    Thruster thruster;
    thruster.body = go.GetComponent<RigidBody>();
    thruster.body->SetUseGravity(false);
    world().SetSubsteps(2);
    world().AddStepListener(thruster);
    runner.Step(3);
    // The world calls this very object, which lives on the test's stack, so it is taken off before
    // the test ends. The extra step shows that the calls stop: 6 m/s, not 8.
    world().RemoveStepListener(thruster);
    runner.Step();
    // 3 steps of 2 substeps make 6 calls, each with half the step length and each adding 1 N·s to
    // 1 kg.
    EXPECT_EQ(thruster.steps, std::vector<float>(6, Time::fixedDeltaTime / 2.f));
    EXPECT_NEAR(thruster.body->velocity().z, 6.f, 1e-4f);
}

TEST_F(RigidBodyTest, BadSettingsAreRefusedWithAMessage)
{
    GameObject& go = Box("Crate", Vec3(0.f), Vec3(1.f), 5.f);
    auto* body = go.GetComponent<RigidBody>();
    LogCapture log;
    body->SetMass(-1.f);
    world().SetSubsteps(0);
    // A refused mass leaves the old one in force, here the 5 kg given to Box.
    EXPECT_EQ(body->mass(), 5.f);
    EXPECT_EQ(world().substeps(), 1);
    EXPECT_TRUE(log.Contains("mass must be above 0 kg"));
    EXPECT_TRUE(log.Contains("substeps must be 1 to 16"));
}

}  // namespace
}  // namespace wl::test
