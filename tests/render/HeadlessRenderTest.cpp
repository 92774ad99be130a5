// Without a window nothing GL is made and drawing does nothing, while the render
// components keep working as data.
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleRenderer.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/Window.h"
#include "platform/render/mesh/Shapes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace wl;

// Drives render components with no window open and checks that their data stays usable while
// drawing has no effect. The scene tests build through SceneRunner and step it. The first then
// calls Render by hand and finds zero counts and zero GL handles, and the trail test reads back
// the mesh that stepping leaves behind. The material test needs no scene, because a Material is a
// plain store of named values.
TEST(HeadlessRender, RenderDrawsNothingAndMakesNoGpuObjects)
{
    // A window left open by an earlier test would give the textures real handles, so the test
    // stops here instead of failing further down for the wrong reason.
    ASSERT_EQ(Window::Current(), nullptr);
    test::SceneRunner run("Headless");
    auto mesh = Shapes::Box({1, 1, 1});
    auto tex = ProceduralTextures::Checker(8, {1, 0, 0, 1}, {0, 0, 1, 1}, 2);
    auto mat = std::make_shared<Material>(ShaderType::Standard, Vec4(1.f));
    mat->SetMainTexture(tex);
    auto target = std::make_shared<RenderTexture>(32, 32);
    // The overlay captures this counter by reference, so it has to live until after Render below.
    int overlays = 0;
    run.Build([&](Scene& s) {
        s.CreateGameObject("Sun").AddComponent<Light>();
        s.CreateGameObject("Box").AddComponent<MeshRenderer>(mesh, mat);
        auto& cam = s.CreateGameObject("Cam").AddComponent<Camera>();
        cam.targetTexture = target;
        s.CreateGameObject("Fx").AddComponent<ParticleRenderer>().Add({});
        Renderer::Of(s).AddOverlay([&](Scene&) { ++overlays; });
    });
    // Stepping and rendering are separate calls: the steps run the components' updates, and the
    // explicit Render is the frame whose counters are read.
    run.Step(3);
    run.scene().Render();
    const RenderStats& st = Renderer::Of(run.scene()).lastFrameStats();
    EXPECT_EQ(st.cameras, 0);
    EXPECT_EQ(st.drawCalls, 0);
    EXPECT_EQ(overlays, 0) << "no screen to draw the UI on";
    EXPECT_EQ(tex->nativeHandle(), 0u);
    EXPECT_EQ(target->nativeHandle(), 0u);
    EXPECT_EQ(target->framebuffer(), 0u);
    EXPECT_TRUE(target->ReadPixels().empty());
    EXPECT_FALSE(mesh->BindForDraw());
    // The data is all still there.
    EXPECT_EQ(tex->bitmap().At(0, 0), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(mat->GetTexture("_MainTex"), tex);
    EXPECT_EQ(run.scene().FindObjectOfType<Camera>()->targetSize(), Vec2(32, 32));
}

TEST(HeadlessRender, MaterialsKeepNamedTexturesColoursAndFloats)
{
    auto paint = ProceduralTextures::Stripes(16, {1, 0, 0, 1}, {1, 1, 1, 1}, 2, 0.5f);
    auto neon = ProceduralTextures::RadialGlow(16, {0, 1, 1, 1});
    // The colour starts white so that the grey set through "_Color" below visibly replaces it: the
    // name and the public color field are the same value.
    Material car(ShaderType::Standard, Vec4(1.f), "Car");
    car.SetTexture("_MainTex", paint);
    car.SetTexture("_ShadowTex", neon);
    car.SetColor("_EmissionColor", {0.2f, 0.f, 0.f, 1.f});
    car.SetColor("_Color", {0.5f, 0.5f, 0.5f, 1.f});
    car.SetFloat("_Glossiness", 0.7f);
    EXPECT_EQ(car.mainTexture(), paint);
    EXPECT_EQ(car.GetTexture("_ShadowTex"), neon);
    EXPECT_EQ(car.GetTexture("_BumpMap"), nullptr);
    EXPECT_EQ(car.color, Vec4(0.5f, 0.5f, 0.5f, 1.f));
    EXPECT_EQ(car.GetColor("_EmissionColor"), Vec4(0.2f, 0.f, 0.f, 1.f));
    EXPECT_FLOAT_EQ(car.GetFloat("_Glossiness"), 0.7f);
    // The second argument comes back for a name that was never set.
    EXPECT_FLOAT_EQ(car.GetFloat("_Missing", 3.f), 3.f);
    // Setting null takes the name out, so HasTexture turns false.
    car.SetTexture("_ShadowTex", nullptr);
    EXPECT_FALSE(car.HasTexture("_ShadowTex"));

    // A clone has its own properties but shares the textures.
    auto copy = car.Clone();
    copy->SetFloat("_Glossiness", 0.1f);
    EXPECT_FLOAT_EQ(car.GetFloat("_Glossiness"), 0.7f);
    EXPECT_EQ(copy->mainTexture(), paint);
}

// The point counts rest on the movement: 1 m a frame is more than minVertexDistance (0.5 m), so a
// moving, emitting frame leaves one point.
TEST(HeadlessRender, TrailFollowsItsObjectBreaksWhenEmissionStopsAndFades)
{
    test::SceneRunner run("Trail");
    TrailRenderer* trail = nullptr;
    run.Build([&](Scene& s) {
        auto& wheel = s.CreateGameObject("Wheel");
        trail = &wheel.AddComponent<TrailRenderer>();
        trail->time = 1.f;
        trail->minVertexDistance = 0.5f;
        trail->material = std::make_shared<Material>(ShaderType::Transparent);
    });
    Transform& t = trail->transform();
    auto driveFrames = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            t.Translate({0.f, 0.f, 1.f});  // 1 m per frame along +Z
            run.Step();
        }
    };
    // One step before any movement lays the point at the start, so four moves then give 1 + 4 = 5
    // points.
    run.Step();
    driveFrames(4);
    EXPECT_EQ(trail->pointCount(), 5u);
    EXPECT_EQ(trail->mesh()->triangleCount(), 8u) << "four quads joining five points";
    // Flat on the ground, facing up, one width across.
    const Bounds b = trail->mesh()->bounds();
    EXPECT_NEAR(b.size().x, trail->startWidth, 1e-4f);
    EXPECT_NEAR(b.min.y, trail->heightOffset, 1e-4f);
    for (const Vertex& v : trail->mesh()->vertices) EXPECT_GT(v.normal.y, 0.99f);

    // Emission off for a while: no points, and the next strip is separate.
    trail->emitting = false;
    // Three silent frames add nothing and three emitting ones add 3, making 5 + 3 = 8 points. The
    // new strip of three points has two quads, so 4 triangles join the earlier 8. The count also
    // needs the oldest point to be younger than `time` still.
    driveFrames(3);
    trail->emitting = true;
    driveFrames(3);
    EXPECT_EQ(trail->pointCount(), 8u);
    EXPECT_EQ(trail->mesh()->triangleCount(), 8u + 4u) << "no quad bridges the gap";

    // Still for longer than `time`: every point fades out and goes.
    run.StepSeconds(1.5);
    // Emission is still on, so the trail keeps a point at the wheel, and one point alone makes no
    // quad.
    EXPECT_EQ(trail->pointCount(), 1u) << "only the point where it stands";
    EXPECT_EQ(trail->mesh()->triangleCount(), 0u);
}
