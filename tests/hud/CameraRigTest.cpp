/*
 * Checks how the race camera rig finds its car, changes modes, keeps clear of walls and behaves
 * when time stands still. A test builds a HudWorld and usually steps it once so that the rig picks
 * up the car. It then changes the rig's fields, presses a key or moves the car, and steps again,
 * because the effect on the camera is read after a frame has run.
 */
#include "HudWorld.h"

#include "hud/VehicleCameraController.h"
#include "hud/VehicleViewConfig.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "vehicles/WheelVehicle.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace wl;
using test::HudWorld;
using Mode = VehicleCameraController::Mode;

TEST(CameraRig, PicksUpTheSpawnedCarAndAimsAtItsCentreOfMass)
{
    HudWorld world;
    world.Step();
    VehicleCameraController& rig = *world.hud().rig;
    Transform& car = world.carObject().transform();
    EXPECT_EQ(rig.player, &world.carObject());
    EXPECT_EQ(rig.target, &car);
    ASSERT_TRUE(rig.m_targetRigidbody);
    const Vec3 com = world.carObject().GetComponent<RigidBody>()->centerOfMass();
    // A centre of mass at the origin would make the offset check below pass even if the rig
    // ignored it.
    EXPECT_NE(com, Vec3(0.f));
    world.Step();
    // The centre of mass is local to the car, while the rig's offset is a world direction, so it
    // is turned by the car's rotation first.
    const Vec3 expected = car.TransformDirection(com);
    EXPECT_NEAR(glm::length(rig.m_targetOffset - expected), 0.f, 1e-4f);
    EXPECT_EQ(rig.smoothFollow.m_vehicle, &world.car());
}

TEST(CameraRig, ACarsViewSettingsReplaceTheAimAndTheChaseDistance)
{
    HudWorld world;
    world.Step();
    VehicleCameraController& rig = *world.hud().rig;
    GameObject& car = world.carObject();
    auto& point = world.scene().CreateGameObject("LookAtPoint", &car.transform());
    point.transform().SetLocalPosition({0.f, 1.2f, 0.5f});
    auto& view = car.AddComponent<VehicleViewConfig>();
    view.lookAtPoint = &point.transform();
    view.viewDistance = 6.f;
    view.viewHeight = 2.f;
    view.viewDamping = 8.f;

    // The view settings were added after the car had been picked up. Clearing the target for one
    // frame and setting it again makes the rig treat the car as a new target and read them.
    rig.target = nullptr;
    world.Step();
    rig.target = &car.transform();
    world.Step();
    // The car was assigned as target, and the rig has replaced it with the car's look-at point.
    EXPECT_EQ(rig.target, &point.transform());
    EXPECT_FLOAT_EQ(rig.smoothFollow.distance, 6.f);
    EXPECT_FLOAT_EQ(rig.smoothFollow.height, 2.f);
    EXPECT_FLOAT_EQ(rig.smoothFollow.rotationDamping, 8.f);
    EXPECT_FALSE(rig.m_targetRigidbody);  // the point has no body: aim at its origin
    EXPECT_EQ(rig.m_targetOffset, Vec3(0.f));
    EXPECT_EQ(rig.smoothFollow.m_vehicle, &world.car());  // walls still checked through the car
}

TEST(CameraRig, TheChangeKeyCyclesThroughAllFiveModesAndBack)
{
    HudWorld world;
    world.Step();
    VehicleCameraController& rig = *world.hud().rig;
    Camera& camera = *world.hud().camera;
    ASSERT_EQ(rig.mode, Mode::SmoothFollow);
    // The list starts with the mode after SmoothFollow and ends with SmoothFollow, so five presses
    // go once round.
    const Mode order[] = {Mode::MouseOrbit, Mode::LookAt, Mode::Free, Mode::AttachTo, Mode::SmoothFollow};
    for (Mode expected : order) {
        world.PressKey("c");
        EXPECT_EQ(rig.mode, expected);
        EXPECT_EQ(rig.m_prevMode, expected);
        // Ten frames give the zoom time to show in LookAt. Free comes right after it, so that pass
        // sees whether the zoom has been undone.
        world.Step(10);
        if (expected == Mode::LookAt) {
            EXPECT_NE(camera.fieldOfView, 60.f) << "look-at mode zooms";
        }
        if (expected == Mode::Free) {
            EXPECT_FLOAT_EQ(camera.fieldOfView, 60.f) << "zoom undone on leaving";
        }
    }
    // Holding the key is one press, not one per frame.
    Input::SetKey("c", true);
    // Five frames are a full round of the modes: one change per frame would end at SmoothFollow
    // again, while a single press ends at MouseOrbit.
    world.Step(5);
    Input::SetKey("c", false);
    EXPECT_EQ(rig.mode, Mode::MouseOrbit);
}

TEST(CameraRig, AHotKeySelectsItsModeDirectly)
{
    HudWorld world;
    VehicleCameraController& rig = *world.hud().rig;
    rig.attachTo.hotKey = "1";
    rig.lookAt.hotKey = "4";
    world.Step();
    world.PressKey("4");
    EXPECT_EQ(rig.mode, Mode::LookAt);
    world.PressKey("1");
    EXPECT_EQ(rig.mode, Mode::AttachTo);
    // The key press changes the mode; the extra frame lets the camera take its place at the car's
    // current position.
    world.Step();
    // Fixed to a point behind and above the car, never at (inside) the car itself.
    const Vec3 point = world.carObject().transform().TransformPoint(rig.attachTo.offset);
    EXPECT_NEAR(glm::length(rig.transform().position() - point), 0.f, 1e-3f);
    rig.SetEnabled(false);
    rig.NextCameraMode();  // ignored while the rig is off
    EXPECT_EQ(rig.mode, Mode::AttachTo);
}

namespace {

// Where the chase settles behind a car at rest heading +Z: its distance from the
// point it looks at, and its z.
struct Settled {
    float range;  // m
    float z;      // m
};

Settled SettleChase(bool wall, bool collisions)
{
    HudWorld world;
    // The wall is 0.5 m thick around z = -6, so its faces lie at -5.75 on the car's side and -6.25
    // on the far side.
    if (wall) world.Box("Wall", {0.f, 5.f, -6.f}, {40.f, 10.f, 0.5f});
    world.hud().rig->cameraCollisions = collisions;
    // The chase eases towards its place, so it gets 150 frames to come to rest before it is
    // measured.
    world.Step(150);
    const VehicleCameraController& rig = *world.hud().rig;
    // The aim point lies half the chase height above the target: 5 m times 0.5 is 2.5 m.
    const Vec3 aimed = rig.target->position() + rig.m_targetOffset + math::Up * 5.f * 0.5f;
    const Vec3 cam = rig.transform().position();
    return {glm::length(cam - aimed), cam.z};
}

}  // namespace

TEST(CameraRig, TheChaseViewStaysOnTheCarsSideOfAWall)
{
    const Settled open = SettleChase(false, true);
    // The camera rests 10 m behind the car and 5 m up, so 2.5 m above the aim point: the square
    // root of 100 + 6.25 is about 10.3 m.
    EXPECT_NEAR(open.range, std::sqrt(10.f * 10.f + 2.5f * 2.5f), 0.3f) << "the car's own body must not block";
    const Settled blocked = SettleChase(true, true);
    EXPECT_GT(blocked.z, -5.75f) << "camera went into or past the wall";
    EXPECT_LT(blocked.range, open.range - 3.f);
    const Settled ignored = SettleChase(true, false);
    // Beyond the far face, so the camera has passed right through the wall.
    EXPECT_LT(ignored.z, -6.25f) << "with collisions off the wall does not matter";
}

TEST(CameraRig, AFrameWithoutTimeLeavesTheCameraWhereItIs)
{
    HudWorld world;
    world.Step(20);
    VehicleCameraController& rig = *world.hud().rig;
    // On unscaled time the rig would go on moving while the time scale is 0.
    rig.useUnscaledTime = false;
    Time::SetTimeScale(0.f);
    const Vec3 before = rig.transform().position();
    Transform& car = world.carObject().transform();
    // The car jumps 15 m away, so a camera that still followed would visibly move.
    car.SetPosition(car.position() + Vec3(0.f, 0.f, 15.f));
    world.Step(3);
    const Vec3 after = rig.transform().position();
    // A division by a frame time of zero would show up here as an infinite or undefined position.
    EXPECT_TRUE(std::isfinite(after.x) && std::isfinite(after.y) && std::isfinite(after.z));
    EXPECT_EQ(after, before);
    // With time running again, the camera must make up more than 10 of the 15 m.
    Time::SetTimeScale(1.f);
    world.Step(100);
    EXPECT_GT(rig.transform().position().z, before.z + 10.f);
}
