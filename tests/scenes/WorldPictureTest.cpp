// The worlds as drawn (Mesa through SDL's offscreen driver): the night track's sky
// is dark where the day's is bright, and a car's neon lights the road beside it.
#include "RaceEnvironment.h"

#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Window.h"
#include "race/CarSpawn.h"
#include "render/GlTestWindow.h"
#include "scenes/TrackScene.h"
#include "vehicles/CarLivery.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace wl {
namespace {

constexpr int W = 640, H = 360;

struct Race {
    Scene scene;
    TrackScene built;
    Camera* camera = nullptr;

    explicit Race(int trackId) : scene("Track" + std::to_string(trackId))
    {
        TrackSceneOptions options;
        options.opponents = 0;
        {
            Scene::BuildScope build(scene);
            built = BuildTrackScene(scene, LoadTrackById(trackId), options);
        }
        for (int i = 0; i < 30; ++i) scene.Frame(0.02);  // the car settles, the camera follows
        camera = scene.FindWithTag("MainCamera")->GetComponent<Camera>();
    }
    GameObject& car() { return *built.carSpawn->GetCar(); }
};

float Luminance(Color32 c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Mean luminance of the picture's top third.
float SkyLuminance(const Bitmap& picture)
{
    double sum = 0.0;
    int n = 0;
    for (int y = 0; y < picture.height() / 3; y += 2)
        for (int x = 0; x < picture.width(); x += 2, ++n) sum += Luminance(picture.At(x, y));
    return static_cast<float>(sum / n);
}

TEST(WorldPicture, TheNightTracksSkyIsDarkWhereTheDaysIsBright)
{
    WL_REQUIRE_GL(window, W, H);
    test::RaceEnvironment env;
    float sky[2] = {0.f, 0.f};
    const int tracks[2] = {1, 3};  // the dockyard by day, the overpass by night
    for (int i = 0; i < 2; ++i) {
        Race race(tracks[i]);
        // Looking up from above the car: sky, clouds or stars, and the moon or sun's glow.
        Transform& eye = race.camera->transform();
        eye.SetPosition(race.car().transform().position() + Vec3(0.f, 40.f, 0.f));
        eye.SetEulerAngles({-60.f, 0.f, 0.f});
        race.scene.Render();
        const Bitmap picture = window->ReadPixels();
        if (const char* keep = std::getenv("WL_WORLD_PICTURE"))
            window->SaveScreenshot(std::string(keep) + "-sky" + std::to_string(tracks[i]) + ".png");
        sky[i] = SkyLuminance(picture);
    }
    EXPECT_GT(sky[0], 80.f) << "a day sky";
    EXPECT_LT(sky[1], 25.f) << "a night sky";
}

TEST(WorldPicture, TheNeonLightsTheRoadBesideTheCarAtNight)
{
    WL_REQUIRE_GL(window, W, H);
    test::RaceEnvironment env;
    Race race(3);
    auto* livery = race.car().GetComponent<CarLivery>();
    ASSERT_TRUE(livery->neonObject->activeInHierarchy());

    // The road just beside the driver's door, seen from the chase camera.
    const Transform& car = race.car().transform();
    const Vec3 road = car.TransformPoint(Vec3(-1.35f, 0.05f, -0.6f));
    const Vec3 screen = race.camera->WorldToScreenPoint(road);
    ASSERT_GT(screen.z, 0.f);
    const int x = static_cast<int>(screen.x), y = H - 1 - static_cast<int>(screen.y);
    ASSERT_TRUE(x >= 0 && x < W && y >= 0 && y < H) << x << "," << y;

    auto pixel = [&](const char* name) {
        race.scene.Render();
        if (const char* keep = std::getenv("WL_WORLD_PICTURE")) window->SaveScreenshot(std::string(keep) + "-" + name + ".png");
        return window->ReadPixels().At(x, y);
    };
    const Color32 lit = pixel("neon-on");
    livery->neonObject->SetActive(false);
    const Color32 dark = pixel("neon-off");
    // Cyan by default: the pool is bright and blue-green where the road is dark without it.
    EXPECT_GT(Luminance(lit), Luminance(dark) + 30.f);
    EXPECT_GT(lit.b, lit.r + 30);
    EXPECT_LT(Luminance(dark), 60.f);
}

}  // namespace
}  // namespace wl
