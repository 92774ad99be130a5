// Draws small known scenes offscreen and checks pixels where things must be.
#include "GlTestWindow.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/mesh/MeshBuilder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace wl;

namespace {

// Renders small scenes into an offscreen window of this size and judges the pixels read back. A
// test opens the window, fills the scene inside a BuildScope, lets the scene's Renderer draw once
// the scope has closed, and then reads the window or a target texture. Bitmap rows count from the
// top, while WorldToScreenPoint measures y from the bottom, so tests that look up a world point
// flip it. Without a GL context the tests are skipped, not failed.
constexpr int W = 160, H = 120;

// The box is centred on its own origin, so an object's position is the middle of its box.
std::shared_ptr<Mesh> BoxMesh(Vec3 size)
{
    MeshBuilder b;
    b.AddBox(Vec3(0.f), size);
    return b.Build("box");
}

// Each call makes its own mesh and material, so changing one box can't affect another.
GameObject& AddBox(Scene& s, const char* name, Vec3 pos, Vec3 size, Vec4 color)
{
    auto& go = s.CreateGameObject(name);
    go.transform().SetPosition(pos);
    go.AddComponent<MeshRenderer>(BoxMesh(size), std::make_shared<Material>(ShaderType::Standard, color));
    return go;
}

Camera& AddCamera(Scene& s, Vec3 pos, Vec3 lookAt)
{
    auto& go = s.CreateGameObject("Camera");
    go.tag = "MainCamera";
    go.transform().SetPosition(pos);
    // LookAt works out a direction from the current position, so the position has to be set first.
    go.transform().LookAt(lookAt);
    return go.AddComponent<Camera>();
}

Light& AddSun(Scene& s, Vec3 euler)
{
    auto& go = s.CreateGameObject("Sun");
    go.transform().SetEulerAngles(euler);
    return go.AddComponent<Light>();
}

// A red box at the origin, a green one to its right (+X), a grey ground, the sky.
void BuildBoxesScene(Scene& s)
{
    Scene::BuildScope scope(s);
    AddSun(s, {50.f, 30.f, 0.f});
    // Centred at y = -0.05 and 0.1 thick, the ground has its top at y = 0, where the boxes, 2 high
    // and centred at y = 1, stand.
    AddBox(s, "Ground", {0.f, -0.05f, 0.f}, {60.f, 0.1f, 60.f}, {0.5f, 0.5f, 0.5f, 1.f});
    AddBox(s, "Red", {0.f, 1.f, 0.f}, {2.f, 2.f, 2.f}, {0.9f, 0.1f, 0.1f, 1.f});
    // Spans x from 2.75 to 4.25, clear of the red box, which ends at x = 1.
    AddBox(s, "Green", {3.5f, 1.f, 0.f}, {1.5f, 2.f, 1.5f}, {0.1f, 0.8f, 0.1f, 1.f});
    AddCamera(s, {0.f, 2.f, -8.f}, {0.f, 1.f, 0.f});
}

// Lighting changes brightness, so the colour tests compare channels with each other instead of
// expecting exact values: a dim red of (150, 30, 30) still passes, as 150 > 30 + 60.
bool Reddish(Color32 c) { return c.r > c.g + 60 && c.r > c.b + 60; }
bool Greenish(Color32 c) { return c.g > c.r + 40 && c.g > c.b + 40; }
bool Skyish(Color32 c) { return c.b > c.r + 20 && c.b > 120; }
// The lower limit on red keeps out black, whose equal channels would otherwise pass as grey.
bool Greyish(Color32 c) { return std::abs(c.r - c.g) < 25 && std::abs(c.g - c.b) < 30 && c.r > 40; }

}  // namespace

TEST(RenderScene, BoxOnGroundUnderSkyWithPlusXOnTheRight)
{
    // The macro declares `window` and leaves the test when there is no GL, so it comes before
    // anything that draws and can stand only once in a scope.
    WL_REQUIRE_GL(window, W, H);
    Scene scene("Boxes");
    BuildBoxesScene(scene);
    Renderer::Of(scene).Render(scene);
    const Bitmap img = window->ReadPixels();

    // The camera aims at (0, 1, 0), the middle of the red box. Ten rows below the picture's centre
    // is still on its front face.
    EXPECT_TRUE(Reddish(img.At(W / 2, H / 2 + 10))) << "box in the middle";
    EXPECT_TRUE(Skyish(img.At(W / 2, 3))) << "sky at the top";
    EXPECT_TRUE(Greyish(img.At(W / 2, H - 3))) << "ground at the bottom";
    // The green box stands at +X: the right half of the picture, never the left.
    int greenRight = 0, greenLeft = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (Greenish(img.At(x, y))) (x > W / 2 ? greenRight : greenLeft)++;
    // Wants a real patch of green, not a few stray pixels. The middle column counts as left, so
    // green must stay clear of it.
    EXPECT_GT(greenRight, 50);
    EXPECT_EQ(greenLeft, 0);
    EXPECT_EQ(Renderer::Of(scene).lastFrameStats().cameras, 1);
}

TEST(RenderScene, SameShadersDrawTheSameSceneOnGles)
{
    std::string why;
    // Opened by hand because WL_REQUIRE_GL has no way to ask for GLES.
    auto window = test::OpenTestWindow(W, H, why, true);
    if (!window) GTEST_SKIP() << "no offscreen GL context: " << why;
    // A desktop context would only repeat the test above and say nothing about GLES.
    if (!window->gles()) GTEST_SKIP() << "the driver gave desktop GL, not GLES";
    Scene scene("BoxesEs");
    BuildBoxesScene(scene);
    // Has to exist before Render so that shader messages logged while drawing are caught.
    LogCapture log;
    Renderer::Of(scene).Render(scene);
    EXPECT_FALSE(log.Contains("Shader")) << "every shader compiles as GLSL ES 3.00";
    const Bitmap img = window->ReadPixels();
    EXPECT_TRUE(Reddish(img.At(W / 2, H / 2 + 10)));
    EXPECT_TRUE(Skyish(img.At(W / 2, 3)));
    EXPECT_GT(Renderer::Of(scene).lastFrameStats().shadowCasters, 0);
}

TEST(RenderScene, SunShadowDarkensTheGroundUnderABox)
{
    WL_REQUIRE_GL(window, W, H);
    Scene scene("Shadow");
    Camera* cam = nullptr;
    {
        Scene::BuildScope scope(scene);
        AddSun(scene, {90.f, 0.f, 0.f});  // straight down
        AddBox(scene, "Ground", {0.f, -0.05f, 0.f}, {60.f, 0.1f, 60.f}, {0.8f, 0.8f, 0.8f, 1.f});
        // A floating slab; the camera sees the ground under it past its front edge.
        AddBox(scene, "Slab", {0.f, 3.f, 0.f}, {3.f, 0.2f, 3.f}, {0.2f, 0.2f, 0.9f, 1.f});
        // The scene owns the camera, so the pointer stays good after the build scope ends. The
        // line of sight to the origin is at y = 0.9 when it passes the slab's front edge (z =
        // -1.5), well under the slab's underside at 2.9.
        cam = &AddCamera(scene, {0.f, 6.f, -10.f}, {0.f, 0.f, 0.f});
    }
    auto& renderer = Renderer::Of(scene);
    // Fog would mix its own colour into the ground and blur the comparison of shaded and lit.
    renderer.settings.fog = false;
    renderer.Render(scene);
    const Bitmap img = window->ReadPixels();
    auto pixel = [&](Vec3 world) {
        const Vec3 p = cam->WorldToScreenPoint(world);
        // Flips y from bottom-up to top-down rows: a screen y of 60 becomes row 120 - 1 - 60 = 59.
        return img.At(static_cast<int>(p.x), H - 1 - static_cast<int>(p.y));
    };
    // With the sun overhead the shadow has the slab's footprint, 1.5 m each way from the origin,
    // so x = 4 is in full light.
    const Color32 shaded = pixel({0.f, 0.f, 0.f});
    const Color32 lit = pixel({4.f, 0.f, 0.f});
    EXPECT_LT(shaded.r + 60, lit.r) << "ground under the slab is in shadow";
    EXPECT_TRUE(Greyish(shaded));
    EXPECT_GT(renderer.lastFrameStats().shadowCasters, 0);

    // Without shadows the same ground is lit.
    scene.FindObjectOfType<Light>()->shadows = false;
    renderer.Render(scene);
    const Bitmap flat = window->ReadPixels();
    // The pixel helper reads the first picture, so the position is worked out again for the new
    // one.
    const Vec3 p = cam->WorldToScreenPoint({0.f, 0.f, 0.f});
    EXPECT_NEAR(flat.At(static_cast<int>(p.x), H - 1 - static_cast<int>(p.y)).r, lit.r, 6);
}

TEST(RenderScene, CameraDrawsIntoItsTargetTextureAndNotOnTheScreen)
{
    WL_REQUIRE_GL(window, W, H);
    Scene scene("Minimap");
    auto target = std::make_shared<RenderTexture>(64, 64, "minimap");
    {
        Scene::BuildScope scope(scene);
        AddSun(scene, {60.f, 0.f, 0.f});
        auto& marker = AddBox(scene, "Marker", {0.f, 70.f, 0.f}, {4.f, 1.f, 4.f}, {1.f, 0.9f, 0.1f, 1.f});
        marker.layer = 8;
        auto& main = AddCamera(scene, {0.f, 2.f, -8.f}, {0.f, 1.f, 0.f});
        // Clears bit 8, so the main camera skips the marker's layer. The minimap camera's mask is
        // left alone and still shows it.
        main.cullingMask = ~(1u << 8);
        main.clearFlags = CameraClearFlags::SolidColor;
        main.backgroundColor = {0.f, 0.f, 0.f, 1.f};
        auto& top = scene.CreateGameObject("MiniMapCamera");
        top.transform().SetPosition({0.f, 80.f, 0.f});
        top.transform().SetEulerAngles({90.f, 0.f, 0.f});
        auto& mini = top.AddComponent<Camera>();
        mini.orthographic = true;
        // This is half the view's height, so 64 pixels cover 20 m and the 4 m marker takes about
        // 13 of them around the centre: pixel (32, 32) hits it and (1, 1) sees only background.
        mini.orthographicSize = 10.f;
        mini.clearFlags = CameraClearFlags::SolidColor;
        mini.backgroundColor = {0.f, 0.f, 0.4f, 1.f};
        mini.targetTexture = target;
        mini.depth = -1.f;
    }
    Renderer::Of(scene).Render(scene);
    const Bitmap screen = window->ReadPixels();
    const Bitmap map = target->ReadPixels();
    ASSERT_EQ(map.width(), 64);
    const Color32 mid = map.At(32, 32), corner = map.At(1, 1);
    EXPECT_GT(mid.r, 150);
    EXPECT_GT(mid.g, 120);
    EXPECT_LT(mid.b, 80);
    // The background blue of 0.4 becomes 0.4 x 255 = 102 exactly; the clear colour is not changed
    // by light or fog.
    EXPECT_EQ(corner, (Color32{0, 0, 102, 255}));
    for (const Color32& c : screen.pixels()) ASSERT_EQ(c, (Color32{0, 0, 0, 255})) << "nothing on the screen";
    EXPECT_NE(target->nativeHandle(), 0u);
}

TEST(RenderScene, CamerasDrawInDepthOrderIntoTheirViewports)
{
    WL_REQUIRE_GL(window, W, H);
    Scene scene("Viewports");
    {
        Scene::BuildScope scope(scene);
        // There are no meshes in this scene, so the colours come from the cameras' clears alone.
        auto& a = AddCamera(scene, {0.f, 0.f, -5.f}, {0.f, 0.f, 0.f});
        a.clearFlags = CameraClearFlags::SolidColor;
        a.backgroundColor = {0.f, 1.f, 0.f, 1.f};
        a.depth = 0.f;
        auto& go = scene.CreateGameObject("Corner");
        auto& b = go.AddComponent<Camera>();
        b.clearFlags = CameraClearFlags::SolidColor;
        b.backgroundColor = {1.f, 0.f, 1.f, 1.f};
        b.rect = {0.75f, 0.75f, 0.25f, 0.25f};  // top-right corner
        b.depth = 1.f;
    }
    Renderer::Of(scene).Render(scene);
    const Bitmap img = window->ReadPixels();
    // The corner camera covers x from 120 to 160 and the top 30 rows. Its clear must stay inside
    // that rectangle, so the bottom-right pixel below remains green.
    EXPECT_EQ(img.At(W - 2, 1), (Color32{255, 0, 255, 255})) << "top-right: the corner camera";
    EXPECT_EQ(img.At(1, H - 2), (Color32{0, 255, 0, 255})) << "bottom-left: the full camera";
    EXPECT_EQ(img.At(W - 2, H - 2), (Color32{0, 255, 0, 255}));

    // Swapping the depths draws the full camera last, over the corner.
    scene.Find("Corner")->GetComponent<Camera>()->depth = -1.f;
    Renderer::Of(scene).Render(scene);
    EXPECT_EQ(window->ReadPixels().At(W - 2, 1), (Color32{0, 255, 0, 255}));
}

TEST(RenderScene, AdditiveParticlesBrightenWhatIsBehind)
{
    WL_REQUIRE_GL(window, W, H);
    Scene scene("Particles");
    ParticleRenderer* pr = nullptr;
    {
        Scene::BuildScope scope(scene);
        auto& cam = AddCamera(scene, {0.f, 0.f, -5.f}, {0.f, 0.f, 0.f});
        cam.clearFlags = CameraClearFlags::SolidColor;
        cam.backgroundColor = {0.f, 0.f, 0.f, 1.f};
        auto& go = scene.CreateGameObject("Sparks");
        pr = &go.AddComponent<ParticleRenderer>();
        pr->material = std::make_shared<Material>(ShaderType::Additive, Vec4(1.f, 0.6f, 0.2f, 1.f));
    }
    scene.GetOrAddSystem<Renderer>().settings.fog = false;
    // The particle itself is white, so the tint comes from the material. Added to a black
    // background it shows as that tint, with red strongest and blue weakest.
    pr->Add({Vec3(0.f), 2.f, Vec4(1.f)});
    Renderer::Of(scene).Render(scene);
    Bitmap img = window->ReadPixels();
    const Color32 c = img.At(W / 2, H / 2);
    EXPECT_GT(c.r, 200);
    EXPECT_GT(c.g, 100);
    EXPECT_LT(c.b, c.g);
    EXPECT_EQ(img.At(2, 2), (Color32{0, 0, 0, 255})) << "only the spot is lit";

    // With the particle gone the next frame must be black again, so nothing carries over from the
    // frame before.
    pr->Clear();
    Renderer::Of(scene).Render(scene);
    EXPECT_EQ(window->ReadPixels().At(W / 2, H / 2), (Color32{0, 0, 0, 255}));
}

TEST(RenderScene, SharedMeshesAndMaterialsDrawAgainInANewWindow)
{
    // Meshes and materials outlive windows (a garage material lives all game):
    // after the first window closes, the second one remakes their GPU copies.
    auto mesh = BoxMesh({2.f, 2.f, 2.f});
    // Unlit, so the pixel is exactly the material's blue without a light in the scene.
    auto material = std::make_shared<Material>(ShaderType::Unlit, Vec4(0.f, 0.f, 1.f, 1.f));
    for (int round = 0; round < 2; ++round) {
        // The window belongs to the loop body, so each round opens a new one. The scene is
        // declared after it and is therefore destroyed first, while its window is still open.
        WL_REQUIRE_GL(window, W, H);
        Scene scene("Again");
        {
            Scene::BuildScope scope(scene);
            auto& cam = AddCamera(scene, {0.f, 0.f, -5.f}, {0.f, 0.f, 0.f});
            cam.clearFlags = CameraClearFlags::SolidColor;
            cam.backgroundColor = {0.f, 0.f, 0.f, 1.f};
            scene.CreateGameObject("Box").AddComponent<MeshRenderer>(mesh, material);
        }
        Renderer::Of(scene).settings.fog = false;
        Renderer::Of(scene).Render(scene);
        EXPECT_EQ(window->ReadPixels().At(W / 2, H / 2), (Color32{0, 0, 255, 255})) << "round " << round;
    }
}

TEST(RenderScene, OverlaysRunAfterTheCamerasInOrder)
{
    WL_REQUIRE_GL(window, W, H);
    Scene scene("Overlay");
    std::vector<int> calls;
    auto& r = Renderer::Of(scene);
    r.AddOverlay([&](Scene&) { calls.push_back(1); });
    const int second = r.AddOverlay([&](Scene&) { calls.push_back(2); });
    // The exception must not escape from Render, or the test would end here. It is thrown in both
    // frames, so the second Render also shows that a broken overlay doesn't stop later drawing.
    r.AddOverlay([&](Scene&) { throw std::runtime_error("broken overlay"); });
    r.Render(scene);
    r.RemoveOverlay(second);
    r.Render(scene);
    // The first frame adds 1 and 2, the second only 1, because the overlay with the returned id
    // was removed between them.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 1}));
}
