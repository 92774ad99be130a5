/*
 * Checks the collision and trigger callbacks, the impulses they carry, and the layer and material
 * rules behind them. Tests place boxes or spheres, attach ContactRecorder components that log
 * every callback with its details, run the simulation for a while and then look through the logs.
 * A box given a mass gets a rigid body; one without is a static collider. Relative velocity is the
 * other object's velocity minus one's own, and impulse is what the receiver was pushed with, so
 * the two sides of a contact see opposite signs.
 */
#include "physics/PhysicsFixture.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/SphereCollider.h"

namespace wl::test {
namespace {

using ContactTest = PhysicsTest;

TEST_F(ContactTest, LandingEntersRestingStaysLiftingExitsOnBothSides)
{
    auto& groundLog = Ground().AddComponent<ContactRecorder>();
    GameObject& crate = Box("Crate", Vec3(0.f, 1.5f, 0.f), Vec3(1.f), 20.f);
    auto& crateLog = crate.AddComponent<ContactRecorder>();
    runner.StepSeconds(1.0);

    ASSERT_EQ(crateLog.Count("enter"), 1);
    ASSERT_EQ(groundLog.Count("enter"), 1);
    // The crate falls at about -4.4 m/s and the ground stands still, so the crate sees 0 - (-4.4)
    // = +4.4 and the ground sees the negative of that.
    const auto& enter = *crateLog.Last("enter");
    EXPECT_EQ(enter.other, "Ground");
    EXPECT_FALSE(enter.otherHasBody);
    EXPECT_TRUE(groundLog.Last("enter")->otherHasBody);
    EXPECT_GE(enter.contacts, 1);
    // Fell 1 m: the ground comes up at the crate at about 4.4 m/s.
    EXPECT_NEAR(enter.relativeVelocity.y, std::sqrt(2.f * 9.81f * 1.f), 0.3f);
    EXPECT_NEAR(groundLog.Last("enter")->relativeVelocity.y, -enter.relativeVelocity.y, 1e-4f);
    EXPECT_GT(crateLog.Count("stay"), 10);
    EXPECT_EQ(crateLog.Count("exit"), 0);

    // Moving the crate away by its transform must end the contact within a single step, with
    // exactly one exit per side and no impulse left in it.
    crate.transform().SetPosition(Vec3(0.f, 5.f, 0.f));
    runner.Step();
    EXPECT_EQ(crateLog.Count("exit"), 1);
    EXPECT_EQ(groundLog.Count("exit"), 1);
    EXPECT_EQ(crateLog.Last("exit")->impulse, Vec3(0.f));
}

TEST_F(ContactTest, RestingImpulseIsWeightTimesStepAndACrashIsFarBigger)
{
    Ground();
    GameObject& resting = Box("Resting", Vec3(-10.f, 0.5f, 0.f), Vec3(1.f), 100.f);
    auto& restingLog = resting.AddComponent<ContactRecorder>();
    runner.StepSeconds(1.0);
    // The resting impulse is only worth comparing while the crate is still being simulated.
    ASSERT_FALSE(resting.GetComponent<RigidBody>()->IsSleeping());
    const auto* stay = restingLog.Last("stay");
    ASSERT_NE(stay, nullptr);
    // To hold the crate still, the ground must cancel the speed gravity adds in one step, which
    // takes an impulse of m·g·dt.
    const float weightStep = 100.f * 9.81f * Time::fixedDeltaTime;
    EXPECT_NEAR(stay->impulse.y, weightStep, 0.1f * weightStep);  // the ground pushes up on the crate

    // 100 kg at 20 m/s into a wall: about m·v = 2000 N·s in one step.
    Box("Wall", Vec3(10.f, 1.f, 0.f), Vec3(1.f, 2.f, 10.f));
    // Starts 5 cm above the ground and has no gravity, so it flies to the wall without rubbing on
    // the floor. The gap is 10 - 0.5 - 0.5 = 9 m, crossed at 20 m/s in 0.45 s, well inside the
    // second simulated.
    GameObject& ram = Box("Ram", Vec3(0.f, 0.55f, 0.f), Vec3(1.f), 100.f);
    auto& ramLog = ram.AddComponent<ContactRecorder>();
    auto* body = ram.GetComponent<RigidBody>();
    body->SetUseGravity(false);
    body->SetVelocity(Vec3(20.f, 0.f, 0.f));
    runner.StepSeconds(1.0);
    const ContactRecorder::Entry* crash = nullptr;
    for (const auto& e : ramLog.log)
        if (e.kind == "enter" && e.other == "Wall") crash = &e;
    ASSERT_NE(crash, nullptr);
    // The wall stands on the +x side and pushes back towards -x; the relative velocity is 0 - 20 =
    // -20 for the same reason.
    EXPECT_LT(crash->impulse.x, 0.f);
    EXPECT_GT(glm::length(crash->impulse), 1500.f);
    EXPECT_GT(glm::length(crash->impulse), 50.f * weightStep);
    EXPECT_NEAR(crash->relativeVelocity.x, -20.f, 0.5f);
}

TEST_F(ContactTest, TwoBodiesSeeEqualAndOppositeImpulses)
{
    // Faces 2 m apart closing at 5 m/s meet after 0.4 s. Gravity is off because nothing lies
    // underneath to carry them.
    GameObject& a = Box("A", Vec3(0.f), Vec3(1.f), 10.f);
    GameObject& b = Box("B", Vec3(3.f, 0.f, 0.f), Vec3(1.f), 10.f);
    auto& logA = a.AddComponent<ContactRecorder>();
    auto& logB = b.AddComponent<ContactRecorder>();
    for (GameObject* g : {&a, &b}) g->GetComponent<RigidBody>()->SetUseGravity(false);
    a.GetComponent<RigidBody>()->SetVelocity(Vec3(5.f, 0.f, 0.f));
    runner.StepSeconds(1.0);
    ASSERT_EQ(logA.Count("enter"), 1);
    ASSERT_EQ(logB.Count("enter"), 1);
    EXPECT_TRUE(logA.Last("enter")->otherHasBody);
    EXPECT_EQ(logA.Last("enter")->impulse, -logB.Last("enter")->impulse);
    EXPECT_LT(logA.Last("enter")->impulse.x, 0.f);
    EXPECT_NEAR(logB.Last("enter")->relativeVelocity.x, 5.f, 0.1f);
}

// The body sits on the parent and the box on the child. One landing must call the recorders on
// both objects, once each.
TEST_F(ContactTest, ChildCollidersReportToTheBodysObject)
{
    Ground();
    GameObject& car = scene().CreateGameObject("Car");
    car.transform().SetPosition(Vec3(0.f, 2.f, 0.f));
    auto& carLog = car.AddComponent<ContactRecorder>();
    car.AddComponent<RigidBody>().SetMass(50.f);
    GameObject& bumper = scene().CreateGameObject("Bumper", &car.transform());
    bumper.AddComponent<BoxCollider>().SetSize(Vec3(2.f, 0.5f, 0.5f));
    auto& bumperLog = bumper.AddComponent<ContactRecorder>();
    runner.StepSeconds(1.0);
    EXPECT_EQ(carLog.Count("enter"), 1);
    EXPECT_EQ(bumperLog.Count("enter"), 1);
    // Half the box's 0.5 m height, since the child sits at the car's origin.
    EXPECT_NEAR(car.transform().position().y, 0.25f, 0.02f);  // the child's box carries it
}

TEST_F(ContactTest, DestroyedOrDisabledCollidersEndTheirContactsWithExit)
{
    auto& groundLog = Ground().AddComponent<ContactRecorder>();
    GameObject& doomed = Box("Doomed", Vec3(-2.f, 0.5f, 0.f), Vec3(1.f), 10.f);
    GameObject& dimmed = Box("Dimmed", Vec3(2.f, 0.5f, 0.f), Vec3(1.f), 10.f);
    runner.StepSeconds(0.5);
    ASSERT_EQ(groundLog.Count("enter"), 2);

    // Disabling a collider sends the exit at once, so it is checked without a step. Destroying
    // waits for the end of the frame and needs one.
    dimmed.GetComponent<BoxCollider>()->SetEnabled(false);
    ASSERT_EQ(groundLog.Count("exit"), 1);
    EXPECT_EQ(groundLog.Last("exit")->other, "Dimmed");

    Destroy(doomed);
    runner.Step();  // destroyed at the end of this frame
    EXPECT_EQ(groundLog.Count("exit"), 2);
    EXPECT_EQ(groundLog.Last("exit")->other, "Doomed");
    // With both crates gone the ground touches nothing, so not even a stay may be added to its
    // log.
    const size_t before = groundLog.log.size();
    runner.StepSeconds(0.5);
    EXPECT_EQ(groundLog.log.size(), before) << "no contact with what is gone";
}

// The ground destroys each crate from inside the enter callback, while contacts are still being
// reported. The crates stand 2 m apart and are 1 m wide, so they touch the ground but not one
// another, and all five have to be gone.
TEST_F(ContactTest, HooksThatDestroyDuringACallbackAreSafe)
{
    struct Wrecker : Component {
        void OnCollisionEnter(const Collision& c) override { Destroy(*c.gameObject); }
    };
    Ground().AddComponent<Wrecker>();
    for (int i = 0; i < 5; ++i) Box("Crate", Vec3(i * 2.f, 0.55f, 0.f), Vec3(1.f), 1.f);
    runner.StepSeconds(0.5);
    EXPECT_EQ(scene().Find("Crate"), nullptr);
}

TEST_F(ContactTest, TriggersReportEntryAndExitAndStopNothing)
{
    // The ball travels from z = -5 to +5 in 2 s. Its 0.5 m radius and the gate's half depth of 0.5
    // m make them overlap from z = -1 to +1, so one entry and one exit fall inside the run.
    GameObject& gate = Box("Gate", Vec3(0.f, 0.f, 0.f), Vec3(4.f, 4.f, 1.f));
    gate.GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto& gateLog = gate.AddComponent<ContactRecorder>();
    GameObject& ball = scene().CreateGameObject("Ball");
    ball.transform().SetPosition(Vec3(0.f, 0.f, -5.f));
    ball.AddComponent<SphereCollider>().SetRadius(0.5f);
    auto& ballLog = ball.AddComponent<ContactRecorder>();
    auto& body = ball.AddComponent<RigidBody>();
    body.SetUseGravity(false);
    body.SetVelocity(Vec3(0.f, 0.f, 5.f));
    runner.StepSeconds(2.0);
    EXPECT_EQ(gateLog.Count("trigger enter"), 1);
    EXPECT_EQ(gateLog.Count("trigger exit"), 1);
    EXPECT_EQ(ballLog.Count("trigger enter"), 1);
    EXPECT_EQ(ballLog.Last("trigger enter")->other, "Gate");
    EXPECT_EQ(gateLog.Count("enter"), 0);
    // An unchanged speed and the full 10 m covered show that the gate did not slow the ball.
    EXPECT_NEAR(body.velocity().z, 5.f, 1e-4f);
    EXPECT_NEAR(ball.transform().position().z, 5.f, 0.05f);
}

TEST_F(ContactTest, AStaticTriggerNoticesAKinematicBodyButNotAStaticCollider)
{
    GameObject& zone = Box("Zone", Vec3(0.f), Vec3(4.f));
    zone.GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto& zoneLog = zone.AddComponent<ContactRecorder>();
    // Inside the zone from the start. The count of exactly one entry below proves that this
    // collider without a body is not reported.
    Box("Rock", Vec3(0.f), Vec3(1.f));
    GameObject& lift = Box("Lift", Vec3(0.f, -10.f, 0.f), Vec3(1.f), 1.f);
    lift.GetComponent<RigidBody>()->SetIsKinematic(true);
    // This step is taken with the lift still 10 m below, so that the move afterwards is a real
    // entry.
    runner.Step();
    lift.transform().SetPosition(Vec3(0.f, 0.5f, 1.f));
    runner.Step();
    ASSERT_EQ(zoneLog.Count("trigger enter"), 1);
    EXPECT_EQ(zoneLog.Last("trigger enter")->other, "Lift");
}

TEST_F(ContactTest, TheLayerMatrixLetsLayersPassThroughEachOther)
{
    Ground(100.f, 9);
    GameObject& ghost = Box("Ghost", Vec3(-2.f, 1.f, 0.f), Vec3(1.f), 1.f, 8);
    GameObject& solid = Box("Solid", Vec3(2.f, 1.f, 0.f), Vec3(1.f), 1.f, 7);
    // Set as (9, 8) and read back as (8, 9): the order of the two layers does not matter.
    Physics::IgnoreLayerCollision(9, 8);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 9));
    runner.StepSeconds(1.0);
    // In free fall the ghost drops about 4.9 m in the second, far through the ground, while the
    // solid box on layer 7 comes to rest at half its height.
    EXPECT_LT(ghost.transform().position().y, -1.f);
    EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.02f);

    LogCapture log;
    Physics::IgnoreLayerCollision(8, 32);
    EXPECT_TRUE(log.Contains("layers must be 0 to 31"));
}

TEST_F(ContactTest, BounceAndFrictionFollowTheMaterials)
{
    // The material's first number is friction and the second bounciness; 1 on both sides gives a
    // nearly full rebound.
    Ground().GetComponent<BoxCollider>()->SetMaterial({0.f, 1.f});
    GameObject& ball = scene().CreateGameObject("Ball");
    ball.transform().SetPosition(Vec3(0.f, 3.f, 0.f));
    auto& sphere = ball.AddComponent<SphereCollider>();
    sphere.SetMaterial({0.f, 1.f});
    ball.AddComponent<RigidBody>();
    float top = 0.f;
    // The fall takes about 0.71 s, so at 0.9 s the ball is already on its way up. Recording from
    // here keeps the starting height of 3 m out of the maximum.
    runner.StepSeconds(0.9);  // falls 2.5 m and bounces
    for (int i = 0; i < 60; ++i) {
        runner.Step();
        top = std::max(top, ball.transform().position().y);
    }
    EXPECT_GT(top, 2.5f);

    // Friction is averaged: on an ice floor a frictionless box slides on, a rubber one stops.
    Box("Ice", Vec3(0.f, -0.5f, 100.f), Vec3(60.f, 1.f, 60.f)).GetComponent<BoxCollider>()->SetMaterial({0.f, 0.f});
    GameObject& slick = Box("Slick", Vec3(-20.f, 0.2f, 110.f), Vec3(2.f, 0.4f, 2.f), 1.f);
    slick.GetComponent<BoxCollider>()->SetMaterial({0.f, 0.f});
    GameObject& grippy = Box("Grippy", Vec3(-20.f, 0.2f, 90.f), Vec3(2.f, 0.4f, 2.f), 1.f);
    // Averaged with the ice's 0 this gives 0.8. From 5 m/s the box then stops after 5 / (0.8 ·
    // 9.81) = 0.64 s, within the second simulated.
    grippy.GetComponent<BoxCollider>()->SetMaterial({1.6f, 0.f});
    runner.Step();
    for (GameObject* g : {&slick, &grippy}) g->GetComponent<RigidBody>()->SetVelocity(Vec3(5.f, 0.f, 0.f));
    runner.StepSeconds(1.0);
    EXPECT_NEAR(slick.GetComponent<RigidBody>()->velocity().x, 5.f, 0.05f);
    EXPECT_NEAR(grippy.GetComponent<RigidBody>()->velocity().x, 0.f, 0.05f);
    // Stopping distance v² / (2·μ·g) with μ = 0.8: 25 / 15.7 is about 1.6 m.
    EXPECT_NEAR(grippy.transform().position().x, -20.f + 25.f / (2.f * 0.8f * 9.81f), 0.3f);
}

}  // namespace
}  // namespace wl::test
