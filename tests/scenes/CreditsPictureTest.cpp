// The credits as drawn (Mesa through SDL's offscreen driver) on a phone-sized
// screen: the text rolls up through its view, nothing of it shows outside the
// view, and after its last line has gone it comes in again from the bottom.
#include "RaceEnvironment.h"

#include "garage/CreditsRoll.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"
#include "platform/render/ui/UIRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "render/GlTestWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace wl {
namespace {

constexpr int W = 800, H = 480;

void Frames(int n)
{
    for (int i = 0; i < n; ++i) SceneManager::Frame(0.02);
}

// What the text adds to the picture: the pixels that differ from the picture
// without it, counted per row, and how many of them lie outside the view.
struct Ink {
    std::vector<int> rows = std::vector<int>(H, 0);
    int total = 0;
    int outside = 0;
};

Ink InkOf(Scene& scene, Window& window, GameObject& text, const ScreenRect& view)
{
    scene.Render();
    const Bitmap with = window.ReadPixels();
    if (const char* keep = std::getenv("WL_CREDITS_PICTURE")) window.SaveScreenshot(keep);
    text.SetActive(false);
    scene.Render();
    const Bitmap without = window.ReadPixels();
    text.SetActive(true);
    Ink ink;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Color32 a = with.At(x, y), b = without.At(x, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 40) continue;
            ++ink.rows[static_cast<size_t>(y)];
            ++ink.total;
            ink.outside += view.Contains(Vec2(x + 0.5f, y + 0.5f)) ? 0 : 1;
        }
    return ink;
}

// The upward shift (px) that best lays the later rows over the earlier ones.
int RiseBetween(const Ink& before, const Ink& after, int most)
{
    int best = 0;
    long bestMiss = -1;
    for (int d = 0; d <= most; ++d) {
        long miss = 0;
        for (int y = 0; y + d < H; ++y) miss += std::abs(after.rows[static_cast<size_t>(y)] - before.rows[static_cast<size_t>(y + d)]);
        if (bestMiss < 0 || miss < bestMiss) bestMiss = miss, best = d;
    }
    return best;
}

TEST(CreditsPicture, TheTextRollsUpInsideItsViewAndComesRoundAgain)
{
    WL_REQUIRE_GL(window, W, H);
    test::RaceEnvironment env;
    Screen::SetSize(W, H);  // the environment's context is newer than the window
    std::string error;
    auto ui = UIRenderer::Create(&error);
    ASSERT_TRUE(ui) << error;
    ASSERT_TRUE(SceneManager::LoadSceneNow("Credits"));
    Scene& scene = *SceneManager::ActiveScene();
    UIRenderer::AttachTo(scene);
    GameObject& text = *scene.Find("TxtCreditsRoll", true);
    const CreditsRoll& roll = *scene.FindObjectOfType<CreditsRoll>();
    const Vec2 screen(W, H);
    const ScreenRect view = RectTransform::ScreenRectOf(*scene.Find("CreditsView", true), screen);
    const float scale = Canvas::RootOf(text)->ScaleFactor(screen);

    // 3 s in, the first lines have risen past the view's top: drawn unclipped, they would show above it.
    Frames(150);
    ASSERT_LT(RectTransform::ScreenRectOf(text, screen).y, view.y - 10.f);
    const Ink early = InkOf(scene, *window, text, view);
    EXPECT_GT(early.total, 1000) << "the text is drawn";
    EXPECT_EQ(early.outside, 0) << "nothing of the text outside its view";

    // A second later it has risen by the roll's speed.
    Frames(50);
    const Ink later = InkOf(scene, *window, text, view);
    EXPECT_EQ(later.outside, 0);
    EXPECT_NEAR(RiseBetween(early, later, 60), roll.speed * scale, 2.f);

    // After the last line has left the top, the text comes in again from the bottom.
    int frames = 0;
    while (roll.offset() >= 0.f && frames < 5000) Frames(1), ++frames;
    ASSERT_LT(frames, 5000) << "the roll goes round";
    EXPECT_NEAR(RectTransform::ScreenRectOf(text, screen).y, view.yMax(), 1.f);
    Frames(50);
    const Ink again = InkOf(scene, *window, text, view);
    EXPECT_GT(again.total, 200) << "the first lines are back, at the bottom";
    EXPECT_EQ(again.outside, 0);
    int upperHalf = 0;
    for (int y = 0; y < static_cast<int>(view.y + view.height * 0.5f); ++y) upperHalf += again.rows[static_cast<size_t>(y)];
    EXPECT_EQ(upperHalf, 0) << "only the bottom of the view shows text";
}

}  // namespace
}  // namespace wl
