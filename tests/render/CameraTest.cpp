// Camera projections and viewports, without a window.
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderPasses.h"
#include "platform/render/Screen.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace wl;

namespace {
struct CameraFixture : ::testing::Test {
    void SetUp() override
    {
        Screen::SetSize(1280, 720);
    }
    Scene scene{"Cameras"};
    Camera& Make(Vec3 pos, Vec3 euler)
    {
        auto& go = scene.CreateGameObject("Camera");
        go.transform().SetPosition(pos);
        go.transform().SetEulerAngles(euler);
        return go.AddComponent<Camera>();
    }
};
}  // namespace

TEST_F(CameraFixture, LooksAlongPlusZWithPlusXRightAndPlusYUp)
{
    Camera& cam = Make({0, 0, 0}, {0, 0, 0});
    const Vec3 ahead = cam.WorldToViewportPoint({0, 0, 10});
    EXPECT_NEAR(ahead.x, 0.5f, 1e-4f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-4f);
    EXPECT_NEAR(ahead.z, 10.f, 1e-4f);
    EXPECT_GT(cam.WorldToViewportPoint({1, 0, 10}).x, 0.5f);
    EXPECT_GT(cam.WorldToViewportPoint({0, 1, 10}).y, 0.5f);
    EXPECT_LT(cam.WorldToViewportPoint({0, 0, -10}).z, 0.f) << "behind the camera";

    const Ray r = cam.ViewportPointToRay({0.5f, 0.5f});
    EXPECT_NEAR(glm::dot(r.direction, math::Forward), 1.f, 1e-4f);
    // The top edge of the view is half the field of view up.
    const Ray top = cam.ViewportPointToRay({0.5f, 1.f});
    EXPECT_NEAR(math::Angle(top.direction, math::Forward), cam.fieldOfView * 0.5f, 0.05f);
    EXPECT_GT(top.direction.y, 0.f);
}

TEST_F(CameraFixture, TurnedCameraSeesTheWorldTurned)
{
    // Yaw 90: looking along +X, so +Z is to the left.
    Camera& cam = Make({0, 0, 0}, {0, 90, 0});
    const Vec3 p = cam.WorldToViewportPoint({10, 0, 0});
    EXPECT_NEAR(p.x, 0.5f, 1e-4f);
    EXPECT_LT(cam.WorldToViewportPoint({10, 0, 2}).x, 0.5f);
    const Vec3 s = cam.WorldToScreenPoint({10, 0, 0});
    EXPECT_NEAR(s.x, 640.f, 0.01f);
    EXPECT_NEAR(s.y, 360.f, 0.01f);
}

TEST_F(CameraFixture, ViewportRectAndTargetSetTheAspectAndPixels)
{
    Camera& cam = Make({0, 0, 0}, {0, 0, 0});
    cam.rect = {0.75f, 0.5f, 0.25f, 0.5f};
    EXPECT_EQ(cam.pixelRect(), Vec4(960, 360, 320, 360));
    EXPECT_NEAR(cam.aspect(), 320.f / 360.f, 1e-5f);
    // A rectangle reaching past the edge is clipped to it.
    cam.rect = {0.9f, 0.f, 0.5f, 1.f};
    EXPECT_EQ(cam.pixelRect(), Vec4(1152, 0, 128, 720));

    cam.rect = {};
    cam.targetTexture = std::make_shared<RenderTexture>(256, 128);
    EXPECT_EQ(cam.targetSize(), Vec2(256, 128));
    EXPECT_NEAR(cam.aspect(), 2.f, 1e-5f);
    // A point at the middle of the view lands in the middle of the target.
    const Vec3 s = cam.WorldToScreenPoint({0, 0, 5});
    EXPECT_NEAR(s.x, 128.f, 0.01f);
    EXPECT_NEAR(s.y, 64.f, 0.01f);
}

TEST_F(CameraFixture, OrthographicTopDownViewKeepsSizeWithDistance)
{
    Camera& cam = Make({0, 80, 0}, {90, 0, 0});  // looking straight down, top of the picture +Z
    cam.orthographic = true;
    cam.orthographicSize = 10.f;
    cam.targetTexture = std::make_shared<RenderTexture>(100, 100);
    EXPECT_NEAR(cam.WorldToViewportPoint({0, 0, 10}).y, 1.f, 1e-4f);
    EXPECT_NEAR(cam.WorldToViewportPoint({0, 60, 10}).y, 1.f, 1e-4f);
    EXPECT_NEAR(cam.WorldToViewportPoint({10, 0, 0}).x, 1.f, 1e-4f) << "+X to the right seen from above";
}

TEST_F(CameraFixture, MainIsTheFirstEnabledCameraTaggedMainCamera)
{
    Camera& other = Make({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(Camera::main(scene), nullptr);
    Camera& main = Make({0, 0, 0}, {0, 0, 0});
    main.gameObject().tag = "MainCamera";
    EXPECT_EQ(Camera::main(scene), &main);
    main.SetEnabled(false);
    EXPECT_EQ(Camera::main(scene), nullptr);
    (void)other;
}

// The fog hides a mesh only where it is fog colour with fogged ground behind it:
// wholly beyond the fog's end and below the eye.
TEST(FogCut, HidesOnlyWhatLiesWhollyBeyondTheFogAndBelowTheEye)
{
    const render::FogCut fog{Vec3(0.f, 5.f, 0.f), 450.f};
    struct Case {
        Vec3 centre;
        float radius, top;
        bool hidden;
    } cases[] = {
        {{0.f, 1.f, 600.f}, 20.f, 3.f, true},    // far and low
        {{0.f, 1.f, 460.f}, 20.f, 3.f, false},   // its near edge inside the fog's end
        {{0.f, 1.f, 600.f}, 20.f, 8.f, false},   // rises above the eye: sky behind its top
        {{0.f, 1.f, 100.f}, 5.f, 3.f, false},    // near
    };
    for (const Case& c : cases) EXPECT_EQ(fog.Hides(c.centre, c.radius, c.top), c.hidden) << c.centre.z << " " << c.top;
}
