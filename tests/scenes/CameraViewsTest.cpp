// Every mode of the race camera rig, cycled with C in a real race: the camera is
// never inside the player's car and the car is in its picture.
#include "RaceEnvironment.h"

#include "hud/VehicleCameraController.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/UISystem.h"
#include "race/CarSpawn.h"
#include "scenes/SceneList.h"
#include "scenes/TrackScene.h"
#include "vehicles/WheelVehicle.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace wl;

namespace {
// Steps the active scene n times by 0.02 s of game time, so 50 frames make one second.
void Frames(int n)
{
    for (int i = 0; i < n; ++i) SceneManager::Frame(0.02);
}
}  // namespace

TEST(CameraViews, EveryModeShowsTheCarFromOutsideIt)
{
    test::RaceEnvironment env;
    TrackSceneOptions options;
    options.autopilot = true;
    // Loading by name takes no options, so they are registered before Track1 is loaded.
    SetRegisteredRaceOptions(options);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Boot"));
    Frames(1);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Track1"));
    Frames(2);
    Scene& s = *SceneManager::ActiveScene();
    ASSERT_TRUE(UIOf(s).Click("BtnStart"));
    Frames(6 * 50);  // under way
    auto& rig = *s.FindObjectOfType<VehicleCameraController>();
    auto& camera = *rig.gameObject().GetComponent<Camera>();
    const Transform& car = s.FindObjectOfType<CarSpawn>()->vehicle->transform();
    for (int press = 0; press < 5; ++press) {
        // The key is down for a single frame so that each pass counts as one press; the 50 frames
        // after it give the camera a second to settle before it is measured.
        Input::SetKey("c", true);
        Frames(1);
        Input::SetKey("c", false);
        Frames(50);
        SCOPED_TRACE("mode " + std::to_string(static_cast<int>(rig.mode)));
        // Aims 0.6 m above the car's origin; the vector's length gives the distance and its
        // direction the angle.
        const Vec3 toCar = car.position() + Vec3(0.f, 0.6f, 0.f) - camera.transform().position();
        EXPECT_GT(glm::length(toCar), 3.f) << "the camera is in the car";
        // Both vectors have unit length, so the arccosine of their dot product is the angle off
        // the view's centre. With a 60 degree field of view it must stay under 30.
        const float angle = glm::degrees(std::acos(glm::dot(glm::normalize(toCar), camera.transform().forward())));
        EXPECT_LT(angle, camera.fieldOfView * 0.5f) << "the car is out of the picture";
    }
    SetRegisteredRaceOptions({});
}
