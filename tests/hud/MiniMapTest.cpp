/*
 * Checks the minimap's camera and marker against the car they follow. Each test builds a HudWorld,
 * steps it so the car exists and the HUD parts have run, then reads positions, directions, targets
 * or layers back from the scene. Moves made by a test show after the following step.
 */
#include "HudWorld.h"

#include "hud/MiniMapArrow.h"
#include "hud/MiniMapCamera.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"

#include <gtest/gtest.h>

using namespace wl;
using test::HudWorld;
using test::Yaw;

namespace {

void ExpectNear(Vec3 actual, Vec3 expected, const char* what)
{
    EXPECT_NEAR(glm::length(actual - expected), 0.f, 1e-3f) << what << ": " << actual.x << ", " << actual.y << ", "
                                                             << actual.z;
}

}  // namespace

TEST(MiniMap, FollowsTheCarAtFixedWorldHeightsAndTurnsWithIt)
{
    HudWorld world({.spawnHeading = 45.f});
    world.Step();
    const RaceHud& hud = world.hud();
    Transform& car = world.carObject().transform();
    ASSERT_EQ(hud.miniMapCamera->target, &car);
    ASSERT_EQ(hud.miniMapArrow->target, &car);
    ASSERT_EQ(hud.miniMapCamera->GetComponent<Camera>()->targetTexture, hud.miniMapTexture);

    struct Case {
        Vec3 position;   // m
        Vec3 rotation;   // degrees: pitch, yaw, roll
        float yaw;       // degrees expected on the map
    };
    const Case cases[] = {
        {{0.f, 0.5f, 0.f}, {0.f, 45.f, 0.f}, 45.f},       // heading north-east
        {{30.f, 12.f, -8.f}, {-15.f, 45.f, 0.f}, 45.f},   // nose up a hill
        {{-5.f, -3.f, 40.f}, {20.f, 300.f, 10.f}, 300.f}, // downhill and rolled
    };
    // The car is placed by hand, then one step must bring camera and marker into line. They are
    // compared with where the car is after the step, as physics may have moved it a little.
    for (const Case& c : cases) {
        car.SetPosition(c.position);
        car.SetEulerAngles(c.rotation);
        world.Step();
        const Transform& cam = hud.miniMapCamera->transform();
        const Transform& arrow = hud.miniMapArrow->transform();
        // The heights stay 80 and 70 whether the car is at y = 12 or y = -3, with the marker 10 m
        // below the downward-looking camera.
        ExpectNear(cam.position(), {car.position().x, 80.f, car.position().z}, "camera");
        ExpectNear(arrow.position(), {car.position().x, 70.f, car.position().z}, "marker");
        // Looking straight down, the top of the picture along the car's heading.
        ExpectNear(cam.forward(), {0.f, -1.f, 0.f}, "camera looks down");
        // Built from the yaw alone, so any pitch or roll leaking from the car into the map fails
        // here.
        const Vec3 heading = math::AngleAxis(c.yaw, math::Up) * math::Forward;
        ExpectNear(cam.up(), heading, "top of the map");
        EXPECT_NEAR(Yaw(cam), c.yaw, 0.01f);
        // The marker is turned half round from the car: 45 gives 225, and 300 gives 480, which
        // wraps to 120.
        EXPECT_NEAR(Yaw(arrow), std::fmod(c.yaw + 180.f, 360.f), 0.01f);
        ExpectNear(arrow.up(), math::Up, "marker lies flat");
    }
}

TEST(MiniMap, ATargetSetInTheSceneStays)
{
    HudWorld world;
    auto& beacon = world.scene().CreateGameObject("Beacon");
    beacon.transform().SetPosition({100.f, 3.f, -50.f});
    // Set before the first step, so the default choice of the car has to leave it alone; the
    // marker, left unset, still gets the car.
    world.hud().miniMapCamera->target = &beacon.transform();
    world.Step();
    EXPECT_EQ(world.hud().miniMapCamera->target, &beacon.transform());
    EXPECT_EQ(world.hud().miniMapArrow->target, &world.carObject().transform());
    ExpectNear(world.hud().miniMapCamera->transform().position(), {100.f, 80.f, -50.f}, "camera");
}

TEST(MiniMap, TheMarkerIsDrawnOnlyByTheMinimapCamera)
{
    HudWorld world;
    world.Step();
    const int layer = world.hud().miniMapArrow->gameObject().layer;
    EXPECT_TRUE(world.hud().miniMapCamera->GetComponent<Camera>()->DrawsLayer(layer));
    EXPECT_FALSE(world.hud().camera->DrawsLayer(layer));
}
