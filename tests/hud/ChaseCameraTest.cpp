/*
 * Checks where the chase cameras settle and which way they turn on the way there. The swing tests
 * start a camera at yaw 10 behind a car heading 350 and follow the remaining angle frame by frame;
 * these two numbers are shared by the spawn options, the placing and the helper that watches the
 * swing, so they must change together. The other tests give a camera the spawn point, force a
 * speed or an offset, and compare its position with the car's after enough frames.
 */
#include "HudWorld.h"

#include "hud/CameraFallow2.h"
#include "hud/CameraFollowLerp.h"
#include "hud/VehicleCameraController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/RigidBody.h"

#include <gtest/gtest.h>

using namespace wl;
using test::HudWorld;
using test::Yaw;

namespace {

// Puts `camera` `range` m from the car, seen from the yaw `yawDeg`, `up` m above it,
// looking at the car.
void PlaceBehind(Transform& camera, const Transform& car, float yawDeg, float range, float up)
{
    // The vector points from the camera to the car, so it is subtracted from the car's position.
    // For yaw 10 and a range of 7 it is about (1.2, 0, 6.9), which puts the camera behind and
    // slightly to the side.
    const Vec3 back = math::AngleAxis(yawDeg, math::Up) * math::Forward * range;
    camera.SetPosition(car.position() - back + math::Up * up);
    // The direction depends on where the camera stands, so it is turned after it has been moved.
    camera.LookAt(car.position());
}

// Follows a camera's yaw frame by frame while it swings from 10 degrees to the
// car's 350: it must go down through 0, never round the long way.
void ExpectShortSwing(HudWorld& world, const Transform& camera)
{
    // DeltaAngle gives the signed short way: from 10 to 350 it is -20, not 340.
    float previousGap = math::DeltaAngle(Yaw(camera), 350.f);
    ASSERT_NEAR(previousGap, -20.f, 0.5f);
    for (int i = 0; i < 100; ++i) {
        world.Step();
        const float gap = math::DeltaAngle(Yaw(camera), 350.f);
        // The gap may only rise from -20 to 0. A camera turning the long way would go from yaw 10
        // to 11 and the gap to -21, which fails the second check at once. The 0.01 leaves room for
        // rounding.
        ASSERT_LE(gap, 0.01f) << "frame " << i << ": overshot to " << Yaw(camera);
        ASSERT_GE(gap, previousGap - 0.01f) << "frame " << i << ": turned away to " << Yaw(camera);
        previousGap = gap;
    }
    EXPECT_NEAR(previousGap, 0.f, 1.f) << Yaw(camera);
}

}  // namespace

TEST(ChaseCamera, SwingsTheShortWayRoundThroughNorth)
{
    HudWorld world({.spawnHeading = 350.f, .raceHud = false});
    auto& cam = world.scene().CreateGameObject("Camera").AddComponent<CameraFallow2>();
    // The camera is given the spawn point and not the car; it finds the spawned car from there.
    cam.carSpawnGO = &world.spawnPoint();
    // Placed before the first frame, so the swing starts from exactly this yaw.
    PlaceBehind(cam.transform(), world.spawnPoint().transform(), 10.f, 7.f, 2.f);
    ExpectShortSwing(world, cam.transform());
}

TEST(CameraRig, SmoothFollowSwingsTheShortWayRoundThroughNorth)
{
    HudWorld world({.spawnHeading = 350.f});
    VehicleCameraController& rig = *world.hud().rig;
    rig.smoothFollow.followVelocity = false;  // the car only settles: follow its heading
    PlaceBehind(rig.transform(), world.spawnPoint().transform(), 10.f, 10.f, 5.f);
    ExpectShortSwing(world, rig.transform());
}

TEST(ChaseCamera, DistanceStretchesWithSpeedOnlyByTheMultiplier)
{
    struct Case {
        float distance;    // m
        float multiplier;  // m per m/s
        float expected;    // m
    };
    // 250 m is far enough that an angle-wrapped smoothing would end at -110 m.
    const Case cases[] = {{7.f, 0.f, 7.f}, {7.f, 0.5f, 17.f}, {250.f, 0.f, 250.f}};
    for (const Case& c : cases) {
        EngineScope fresh;  // each case starts the game afresh
        HudWorld world({.raceHud = false});
        auto& cam = world.scene().CreateGameObject("Camera").AddComponent<CameraFallow2>();
        cam.carSpawnGO = &world.spawnPoint();
        cam.distance = c.distance;
        cam.distanceMultiplier = c.multiplier;
        world.Step(10);
        // Stops the case here if no body was found, because the loop below uses the pointer.
        ASSERT_EQ(cam.parentRigidbody, world.carObject().GetComponent<RigidBody>()) << "takes the car's body";
        for (int i = 0; i < 40; ++i) {
            // Set again before each frame, since the physics step would otherwise change the speed
            // and with it the distance.
            cam.parentRigidbody->SetVelocity({0.f, 0.f, 20.f});
            world.Step();
        }
        EXPECT_NEAR(cam.usedDistance, c.expected, 0.3f) << c.distance << " + speed x " << c.multiplier;
        Vec3 apart = world.carObject().transform().position() - cam.transform().position();
        // usedDistance is measured along the ground, so the camera's height is left out.
        apart.y = 0.f;
        EXPECT_NEAR(glm::length(apart), cam.usedDistance, 0.05f);
        // The vector runs from the camera to the car, and the car heads along +Z, so a positive z
        // means the camera is behind.
        EXPECT_GT(apart.z, 0.f) << "camera in front of the car";
    }
}

TEST(LerpCamera, StandsStillWhenNotFollowingButStillLogs)
{
    HudWorld world({.raceHud = false});
    auto& cam = world.scene().CreateGameObject("Camera").AddComponent<CameraFollowLerp>();
    cam.carSpawnGO = &world.spawnPoint();
    cam.offset = {0.f, 3.f, -8.f};
    cam.transform().SetPosition({20.f, 4.f, 20.f});
    // This frame lets the camera find the car. It runs before the capture starts, so the counts
    // below cover the next ten frames only.
    world.Step();
    LogCapture log;
    world.Step(10);
    EXPECT_EQ(cam.transform().position(), Vec3(20.f, 4.f, 20.f));
    EXPECT_EQ(log.Count("Follow: False"), 10);
    EXPECT_EQ(log.Count("target: " + world.carObject().name), 10);

    cam.SetFollow(true);
    world.Step(400);
    EXPECT_EQ(log.Count("Follow: True"), 400);
    const Transform& car = world.carObject().transform();
    // The offset is given in the car's own axes and is turned with the car before it is added.
    const Vec3 wanted = car.position() + car.TransformDirection(cam.offset);
    EXPECT_NEAR(glm::length(cam.transform().position() - wanted), 0.f, 0.1f);
    // A dot product of 0.99 between the two directions allows about 8 degrees of error.
    EXPECT_GT(glm::dot(cam.transform().forward(), math::Normalized(car.position() - cam.transform().position())),
              0.99f);
}

TEST(LerpCamera, NeverGoesBelowTheCarNorBelowHalfAMetre)
{
    struct Case {
        float platformTop;  // m, top of the box the car stands on; 0: the ground
    };
    for (Case c : {Case{0.f}, Case{4.f}}) {
        EngineScope fresh;  // each case starts the game afresh
        // The car appears 0.6 m above whatever it is to stand on, so at 4.6 m for the 4 m
        // platform, and drops onto it.
        HudWorld world({.spawnPosition = {0.f, c.platformTop + 0.6f, 0.f}, .raceHud = false});
        if (c.platformTop > 0.f)
            world.Box("Platform", {0.f, c.platformTop * 0.5f, 0.f}, {20.f, c.platformTop, 20.f});
        auto& cam = world.scene().CreateGameObject("Camera").AddComponent<CameraFollowLerp>();
        cam.carSpawnGO = &world.spawnPoint();
        cam.offset = {0.f, -10.f, -6.f};  // asks for a place under the ground
        cam.follow = true;
        cam.transform().SetPosition({0.f, c.platformTop + 3.f, -6.f});
        float lowest = 1e9f;
        for (int i = 0; i < 400; ++i) {
            world.Step();
            // The lowest point of the whole way down is kept, so a dip under the limit fails even
            // if the camera comes up again.
            lowest = std::min(lowest, cam.transform().position().y);
        }
        const float carY = world.carObject().transform().position().y;
        EXPECT_GE(lowest, 0.5f - 1e-4f);
        // The higher limit counts: on the platform it is the car's own height, since half a metre
        // would be far below it.
        EXPECT_NEAR(cam.transform().position().y, std::max(carY, 0.5f), 0.1f) << "platform " << c.platformTop;
    }
}
