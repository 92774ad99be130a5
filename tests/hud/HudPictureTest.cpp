// Draws the race HUD offscreen (Mesa through SDL's offscreen driver) and checks
// the minimap corner: the top-down picture reaches the HUD with the car's marker
// in the middle, pointing up the map.
#include "HudWorld.h"

#include "hud/MiniMapBackdrop.h"
#include "hud/MiniMapCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/render/mesh/Shapes.h"
#include "platform/render/Window.h"
#include "platform/render/ui/UIRenderer.h"
#include "render/GlTestWindow.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

using namespace wl;
using test::HudWorld;

namespace {

constexpr int W = 1280, H = 720;

// The marker's yellow is matched by bounds, not by one exact colour, so small differences in
// drawing do not matter.
bool IsMarker(Color32 c) { return c.r > 200 && c.g > 150 && c.b < 90; }

}  // namespace

TEST(HudPicture, TheMinimapShowsTheCarsMarkerPointingUpTheMap)
{
    WL_REQUIRE_GL(window, W, H);
    std::string error;
    auto ui = UIRenderer::Create(&error);
    ASSERT_TRUE(ui) << error;

    // At heading 0 the map looks the same whether or not it turns with the car. Heading 120 shows
    // that it does, because the tip must still point up.
    for (float heading : {0.f, 120.f}) {
        EngineScope fresh;  // each heading starts the game afresh
        HudWorld world({.spawnHeading = heading});
        // Each pass has a new scene, so the one UI renderer is attached again each time.
        UIRenderer::AttachTo(world.scene());
        world.Step(10);
        world.scene().Render();
        // Read after Render, since the pixels are those of the frame just drawn.
        const Bitmap picture = window->ReadPixels();
        // The pictures are saved only when the variable is set. It serves as the start of the file
        // name, followed by the heading, as in "-120.png".
        if (const char* keep = std::getenv("WL_HUD_PICTURE"))
            window->SaveScreenshot(std::string(keep) + "-" + std::to_string(int(heading)) + ".png");

        const ScreenRect map = RectTransform::ScreenRectOf(world.hud().miniMapView->gameObject(), Vec2(W, H));
        const Vec2 centre = map.center();
        // The map's height covers twice the half size in metres, which gives the scale for finding
        // points on it.
        const float pxPerMetre = map.height / (2.f * kMiniMapHalfSize);
        // Picture rows count downwards, so metres up the map are subtracted. At 3 px per metre, 4
        // m up would be 12 rows above the centre.
        auto at = [&](float upMetres) {
            return picture.At(static_cast<int>(centre.x), static_cast<int>(centre.y - upMetres * pxPerMetre));
        };
        EXPECT_TRUE(IsMarker(at(0.f))) << "heading " << heading;
        EXPECT_TRUE(IsMarker(at(4.f))) << "the marker's tip points up the map, heading " << heading;
        EXPECT_FALSE(IsMarker(at(-5.f))) << "nothing of the marker behind the car, heading " << heading;
        // Four pixels in from the corner is inside the map but far from the marker in its middle.
        const Color32 corner = picture.At(static_cast<int>(map.x + 4.f), static_cast<int>(map.y + 4.f));
        EXPECT_FALSE(IsMarker(corner));
        EXPECT_GT(corner.g, corner.r) << "the map's ground colour fills the corner";
    }
}

TEST(HudPicture, TheMinimapBackdropShowsTheStillWorldAsTheMinimapDrewIt)
{
    WL_REQUIRE_GL(window, W, H);
    // Coloured plates round the car on the ground, and a loose crate (a rigid body);
    // the minimap's picture drawn live and from the backdrop, the car turned so the
    // map turns over the backdrop's texels.
    auto minimap = [&](bool backdrop) {
        EngineScope fresh;
        HudWorld::Options options{.spawnHeading = 120.f};
        // The area is what switches the backdrop on; without it the minimap draws the world live.
        // The rest of the world is built the same way in both runs.
        if (backdrop) options.miniMapArea = MiniMapArea{{-60.f, 0.f, -60.f}, {60.f, 0.f, 60.f}};
        HudWorld world(options);
        Renderer::Of(world.scene());
        // The colours are unlit, so lighting cannot make the two pictures differ. The object is
        // returned because the crate still needs its rigid body.
        auto plate = [&](Vec3 at, Vec3 size, Vec4 colour) {
            GameObject& go = world.scene().CreateGameObject("Plate");
            go.transform().SetPosition(at);
            go.AddComponent<MeshRenderer>(Shapes::Box(size), std::make_shared<Material>(ShaderType::Unlit, colour));
            return &go;
        };
        // A plate's centre lies at half its thickness, 0.1 m for 0.2 m, so it rests on the ground.
        plate({18.f, 0.1f, 4.f}, {12.f, 0.2f, 6.f}, {0.9f, 0.1f, 0.1f, 1.f});
        plate({-6.f, 0.1f, 22.f}, {5.f, 0.2f, 14.f}, {0.1f, 0.2f, 0.9f, 1.f});
        plate({0.f, 0.05f, -30.f}, {40.f, 0.1f, 3.f}, {0.9f, 0.9f, 0.9f, 1.f});
        GameObject* crate = plate({-20.f, 1.f, -10.f}, {6.f, 2.f, 6.f}, {0.1f, 0.9f, 0.1f, 1.f});
        // Kinematic, so gravity and collisions do not move the crate and it is in the same place
        // in both runs. Having a body is enough to keep it out of the backdrop.
        crate->AddComponent<RigidBody>().SetIsKinematic(true);
        world.Step(3);
        world.scene().Render();
        if (backdrop) {
            EXPECT_TRUE(world.hud().miniMapBackdrop->shown());
            // Exactly one layer bit is set, so the plates can reach this picture only through the
            // backdrop.
            EXPECT_EQ(world.hud().miniMapCamera->GetComponent<Camera>()->cullingMask, 1u << kMiniMapLayer)
                << "the minimap draws the backdrop and the markers only";
        }
        // Pixels and crate position are taken while the world still exists, as it ends with this
        // call. The point is the middle of the crate's top: centre at 1 m plus half of its 2 m
        // height.
        return std::pair{world.hud().miniMapTexture->ReadPixels(),
                         world.hud().miniMapCamera->GetComponent<Camera>()->WorldToViewportPoint({-20.f, 2.f, -10.f})};
    };
    const auto [drawn, crateAt2] = minimap(true);
    const auto [live, crateAt] = minimap(false);
    if (const char* keep = std::getenv("WL_HUD_PICTURE")) {
        live.WritePng(std::string(keep) + "-live.png");
        drawn.WritePng(std::string(keep) + "-backdrop.png");
    }
    // The loops below walk both pictures with the size of the live one.
    ASSERT_EQ(live.width(), drawn.width());
    int differing = 0, crateLive = 0, crateDrawn = 0;
    for (int y = 0; y < live.height(); ++y)
        for (int x = 0; x < live.width(); ++x) {
            const Color32 a = live.At(x, y), b = drawn.At(x, y);
            // A pixel counts as different when one channel is off by more than 40, so 120 against
            // 150 passes and 120 against 170 does not. This leaves room for the softened edges of
            // a turned backdrop.
            if (std::abs(a.r - b.r) > 40 || std::abs(a.g - b.g) > 40 || std::abs(a.b - b.b) > 40) ++differing;
        }
    // Around the crate's place on the map (rows top first).
    const int cx = static_cast<int>(crateAt.x * live.width()), cy = static_cast<int>((1.f - crateAt.y) * live.height());
    // A block of 9 by 9 pixels, 81 in all, of which more than 60 must be crate green in the live
    // picture. Each comparison adds 1 or 0.
    for (int y = cy - 4; y <= cy + 4; ++y)
        for (int x = cx - 4; x <= cx + 4; ++x) {
            crateLive += live.At(x, y).g > 200 && live.At(x, y).r < 80;
            crateDrawn += drawn.At(x, y).g > 200 && drawn.At(x, y).r < 80;
        }
    EXPECT_GT(crateLive, 60) << "the crate is on the map drawn live";
    EXPECT_EQ(crateDrawn, 0) << "what has a rigid body moves, so it is not in the backdrop";
    // The crate and the car under its marker aside, the same map.
    EXPECT_LT(differing, live.width() * live.height() * 4 / 100) << differing << " pixels differ";
}
