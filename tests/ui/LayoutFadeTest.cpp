/*
 * Checks how canvases turn a screen size into a scale and widget rectangles, how group alphas
 * combine, and how image fades advance. Layout is asked for with the screen size as an argument,
 * so one scene can be measured at many sizes without a window of each. Fades move only as frames
 * are stepped, and the time scale decides how much of a frame counts for those in game time.
 */
#include "UiTestScene.h"

#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Display.h"

#include <cmath>

using namespace wl;
using namespace wl::test;

using LayoutTest = UiScene;

TEST_F(LayoutTest, CanvasScaleFollowsTheScreen)
{
    Canvas& canvas = *canvasObject->GetComponent<Canvas>();
    // The reference size is 1280x720. A 1920x720 screen is 1.5 times as wide and 1 time as high:
    // match 0 takes the width's ratio, match 1 the height's, and 0.5 their geometric mean, about
    // 1.225.
    struct Case {
        Vec2 screen;
        float match;
        float scale;
    } cases[] = {
        {{1280, 720}, 0.5f, 1.f},
        {{2560, 1440}, 0.5f, 2.f},
        {{1920, 720}, 0.f, 1.5f},
        {{1920, 720}, 1.f, 1.f},
        {{1920, 720}, 0.5f, std::sqrt(1.5f)},
    };
    for (const Case& c : cases) {
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.ScaleFactor(c.screen), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
}

TEST_F(LayoutTest, RectanglesFollowAnchorsPivotAndScale)
{
    GameObject* corner = nullptr;
    GameObject* panel = nullptr;
    GameObject* child = nullptr;
    run.Build([&](Scene&) {
        corner = &Widget("Corner", {0, 0}, {0, 0});
        RectTransform::Of(*corner).SetAnchored({1.f, 0.f}, {-10.f, 10.f}, {100.f, 50.f});  // bottom-right
        panel = &Widget("Panel", {0, 0}, {0, 0});
        RectTransform::Of(*panel).SetStretch({20.f, 20.f}, {-20.f, -20.f});  // full screen with margins
        child = &Widget("Child", {0, 0}, {0, 0}, panel);
        RectTransform::Of(*child).SetAnchored({0.5f, 1.f}, {0.f, -5.f}, {200.f, 40.f});  // top centre of the panel
    });

    // The scale is 2 here, so the 100x50 box becomes 200x100 and its offsets of 10 become 20 px.
    // Offsets count upwards but the rectangle's y counts down from the top of the screen, which
    // puts its top edge at 1440 - 20 - 100 = 1320.
    const ScreenRect c = RectTransform::ScreenRectOf(*corner, {2560.f, 1440.f});
    EXPECT_FLOAT_EQ(c.x, 2560.f - 20.f - 200.f);
    EXPECT_FLOAT_EQ(c.y, 1440.f - 20.f - 100.f);
    EXPECT_FLOAT_EQ(c.width, 200.f);
    EXPECT_FLOAT_EQ(c.height, 100.f);

    const ScreenRect p = RectTransform::ScreenRectOf(*panel, {1280.f, 720.f});
    EXPECT_FLOAT_EQ(p.x, 20.f);
    EXPECT_FLOAT_EQ(p.y, 20.f);
    EXPECT_FLOAT_EQ(p.width, 1240.f);
    EXPECT_FLOAT_EQ(p.height, 680.f);

    // The anchor also serves as the pivot: the child's top centre hangs from the panel's. Its left
    // edge is half its width left of 640, and its top is the panel's 20 plus 5.
    const ScreenRect k = RectTransform::ScreenRectOf(*child, {1280.f, 720.f});
    EXPECT_FLOAT_EQ(k.x, 640.f - 100.f);
    EXPECT_FLOAT_EQ(k.y, 20.f + 5.f);
    EXPECT_FLOAT_EQ(k.width, 200.f);
}

TEST_F(LayoutTest, GroupAlphasMultiplyDownTheTree)
{
    Image* image = nullptr;
    CanvasGroup* outer = nullptr;
    CanvasGroup* inner = nullptr;
    run.Build([&](Scene&) {
        GameObject& overlay = Widget("CarUI", {0, 0}, {1280, 720});
        outer = &overlay.AddComponent<CanvasGroup>();
        GameObject& box = Widget("Box", {0, 0}, {100, 100}, &overlay);
        inner = &box.AddComponent<CanvasGroup>();
        image = &Widget("Icon", {0, 0}, {10, 10}, &box).AddComponent<Image>();
    });
    outer->alpha = 0.5f;
    inner->alpha = 0.4f;
    image->color.a = 0.5f;
    // 0.5 from the outer group, 0.4 from the inner and 0.5 from the image's own colour multiply to
    // 0.1.
    EXPECT_NEAR(image->EffectiveAlpha(), 0.1f, 1e-6f);

    inner->ignoreParentGroups = true;
    // Without the outer group, 0.4 * 0.5 is left.
    EXPECT_NEAR(image->EffectiveAlpha(), 0.2f, 1e-6f);

    // Cleared first, so the next value shows the outer group's 0.5 coming through the disabled
    // inner one: 0.5 * 0.5.
    inner->ignoreParentGroups = false;
    inner->SetEnabled(false);  // a disabled group has no effect
    EXPECT_NEAR(image->EffectiveAlpha(), 0.25f, 1e-6f);
}

using FadeTest = UiScene;

// The fade image of a scene change runs in real time and must go on while the
// game is paused; a game-time fade stands still with the game.
TEST_F(FadeTest, RealTimeFadeRunsAtTimeScaleZeroAndGameTimeFadeWaits)
{
    Image* real = nullptr;
    Image* game = nullptr;
    run.Build([&](Scene&) {
        real = &Widget("Fade", {0, 0}, {1280, 720}).AddComponent<Image>();
        game = &Widget("Other", {0, 0}, {1280, 720}).AddComponent<Image>();
    });
    run.Step();
    Time::SetTimeScale(0.f);
    // The arguments are the target alpha, the duration in seconds and whether to run in real time.
    real->CrossFadeAlpha(0.f, 1.f, true);
    game->CrossFadeAlpha(0.f, 1.f, false);

    run.StepSeconds(0.5);
    // 25 frames of 0.02 s are half the fade. The tolerance allows for one frame more or less, a
    // step of 0.02.
    EXPECT_NEAR(real->fadeAlpha(), 0.5f, 0.03f);
    EXPECT_TRUE(real->isFading());
    EXPECT_FLOAT_EQ(game->fadeAlpha(), 1.f);

    // Brings the total to 1.02 s, one frame past the end, so the fade must be exactly finished.
    run.StepSeconds(0.52);
    EXPECT_FLOAT_EQ(real->fadeAlpha(), 0.f);
    EXPECT_FALSE(real->isFading());
    EXPECT_FLOAT_EQ(real->EffectiveAlpha(), 0.f);
    EXPECT_FLOAT_EQ(game->fadeAlpha(), 1.f);

    Time::SetTimeScale(0.5f);  // game time now runs at half speed: 2 s of frames for 1 s
    run.StepSeconds(1.0);
    EXPECT_NEAR(game->fadeAlpha(), 0.5f, 0.03f);
    // 2.1 s of frames at half speed are 1.05 s of game time, just past the duration.
    run.StepSeconds(1.1);
    EXPECT_FLOAT_EQ(game->fadeAlpha(), 0.f);
}

TEST_F(FadeTest, FadeInstantOrInactiveSetsAtOnceAndHidingFinishesIt)
{
    Image* image = nullptr;
    run.Build([&](Scene&) { image = &Widget("Fade", {0, 0}, {10, 10}).AddComponent<Image>(); });
    run.Step();

    // A duration of zero needs no frame: the value is there when the call returns.
    image->CrossFadeAlpha(0.25f, 0.f, true);
    EXPECT_FLOAT_EQ(image->fadeAlpha(), 0.25f);

    image->CrossFadeAlpha(1.f, 1.f, true);
    run.StepSeconds(0.2);
    // The fade stands near 0.4 here, and hiding the image jumps it to its target of 1.
    image->gameObject().SetActive(false);  // hidden mid-fade: not left half-way
    EXPECT_FLOAT_EQ(image->fadeAlpha(), 1.f);

    image->CrossFadeAlpha(0.f, 1.f, true);  // asked while hidden
    EXPECT_FLOAT_EQ(image->fadeAlpha(), 0.f);

    // A new fade replaces a running one, starting from where it stands.
    image->gameObject().SetActive(true);
    image->CrossFadeAlpha(1.f, 1.f, true);
    run.StepSeconds(0.5);
    // The running fade has reached about 0.5, and the new one goes from there to 0 in 0.5 s.
    // Halfway it is near 0.25; starting again from 1 would give 0.5.
    image->CrossFadeAlpha(0.f, 0.5f, true);
    run.StepSeconds(0.25);
    EXPECT_NEAR(image->fadeAlpha(), 0.25f, 0.03f);
}

// Density canvases lay out in dp inside the safe area; a screen too small for
// the minimum layout shrinks the dp instead of cutting widgets off.
TEST_F(LayoutTest, DensityCanvasUsesDpInsideTheSafeArea)
{
    Canvas& canvas = *canvasObject->GetComponent<Canvas>();
    canvas.scaleMode = Canvas::ScaleMode::Density;
    canvas.minimumSize = {600.f, 340.f};
    GameObject* corner = nullptr;
    GameObject* backdrop = nullptr;
    run.Build([&](Scene&) {
        corner = &Widget("Corner", {0, 0}, {0, 0});
        RectTransform::Of(*corner).SetAnchored({0.f, 1.f}, {0.f, 0.f}, {48.f, 48.f});  // top-left, 48 dp
        backdrop = &Widget("Backdrop", {0, 0}, {0, 0});
        RectTransform::Of(*backdrop).SetStretch();
        RectTransform::Of(*backdrop).ignoreSafeArea = true;
    });
    // Density scale is dpi / 160, capped so that 600x340 dp still fit the safe area. At 480 dpi
    // the scale would be 3, but an 800x480 screen allows only the smaller of 800 / 600 and 480 /
    // 340. At 320 dpi it would be 2, but the 160 px inset leaves 560 px of height, so 560 / 340
    // applies.
    struct Case {
        float dpi;
        Display::Insets safe;
        Vec2 screen;
        float scale;
    } cases[] = {
        {0.f, {}, {1280, 720}, 1.f},                       // unknown density: 1 px per dp
        {400.f, {}, {2400, 1080}, 2.5f},                   // a phone at 400 dpi
        {400.f, {100, 0, 100, 0}, {2400, 1080}, 2.5f},     // notch at both short edges
        {480.f, {}, {800, 480}, 800.f / 600.f},            // too dense for 600x340 dp: shrinks to fit
        {320.f, {0, 0, 0, 160}, {1280, 720}, 560.f / 340.f},
    };
    for (const Case& c : cases) {
        // Density and safe area are held by Display, not by the canvas, so each case sets both
        // before it measures.
        Display::SetDpi(c.dpi);
        Display::SetSafeArea(c.safe);
        EXPECT_NEAR(canvas.ScaleFactor(c.screen), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y << " dpi " << c.dpi;
        const ScreenRect r = RectTransform::ScreenRectOf(*corner, c.screen);
        EXPECT_FLOAT_EQ(r.x, c.safe.left);
        EXPECT_FLOAT_EQ(r.y, c.safe.top);
        EXPECT_NEAR(r.width, 48.f * c.scale, 1e-3f);
        // The backdrop opts out of the safe area and must cover the full screen even where the
        // corner widget is pushed in by the insets.
        const ScreenRect b = RectTransform::ScreenRectOf(*backdrop, c.screen);
        EXPECT_NEAR(b.x, 0.f, 1e-3f);
        EXPECT_NEAR(b.y, 0.f, 1e-3f);
        EXPECT_NEAR(b.width, c.screen.x, 1e-2f);
        EXPECT_NEAR(b.height, c.screen.y, 1e-2f);
    }
}
