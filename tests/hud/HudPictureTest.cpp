// Draws the race HUD offscreen (Mesa through SDL's offscreen driver) and checks
// the minimap corner: the top-down picture reaches the HUD with the car's marker
// in the middle, pointing up the map.
#include "HudWorld.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Window.h"
#include "platform/render/ui/UIRenderer.h"
#include "render/GlTestWindow.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace wl;
using test::HudWorld;

namespace {

constexpr int W = 1280, H = 720;

bool IsMarker(Color32 c) { return c.r > 200 && c.g > 150 && c.b < 90; }

}  // namespace

TEST(HudPicture, TheMinimapShowsTheCarsMarkerPointingUpTheMap)
{
    WL_REQUIRE_GL(window, W, H);
    std::string error;
    auto ui = UIRenderer::Create(&error);
    ASSERT_TRUE(ui) << error;

    for (float heading : {0.f, 120.f}) {
        EngineScope fresh;  // each heading starts the game afresh
        HudWorld world({.spawnHeading = heading});
        UIRenderer::AttachTo(world.scene());
        world.Step(10);
        world.scene().Render();
        const Bitmap picture = window->ReadPixels();
        if (const char* keep = std::getenv("WL_HUD_PICTURE"))
            window->SaveScreenshot(std::string(keep) + "-" + std::to_string(int(heading)) + ".png");

        const ScreenRect map = RectTransform::ScreenRectOf(world.hud().miniMapView->gameObject(), Vec2(W, H));
        const Vec2 centre = map.center();
        const float pxPerMetre = map.height / (2.f * kMiniMapHalfSize);
        auto at = [&](float upMetres) {
            return picture.At(static_cast<int>(centre.x), static_cast<int>(centre.y - upMetres * pxPerMetre));
        };
        EXPECT_TRUE(IsMarker(at(0.f))) << "heading " << heading;
        EXPECT_TRUE(IsMarker(at(4.f))) << "the marker's tip points up the map, heading " << heading;
        EXPECT_FALSE(IsMarker(at(-5.f))) << "nothing of the marker behind the car, heading " << heading;
        const Color32 corner = picture.At(static_cast<int>(map.x + 4.f), static_cast<int>(map.y + 4.f));
        EXPECT_FALSE(IsMarker(corner));
        EXPECT_GT(corner.g, corner.r) << "the map's ground colour fills the corner";
    }
}
