// Draws small widget trees offscreen through the renderer's overlay hook and checks
// the pixels: shapes where the layout puts them, text inside its rectangle, gauges,
// textures by sprite id, fades and tints, the open dropdown list, the caret.
#include "GlTestWindow.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/render/ui/UIRenderer.h"
#include "platform/render/ui/UISprites.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace wl;

namespace {

// Half the 1280x720 layout: every reference pixel is half a screen pixel.
constexpr int W = 640, H = 360;

// The thresholds leave gaps between the classes, so a blended edge pixel such as (120, 60, 60)
// counts as none of them. A face of 0.9, 0.1, 0.1 comes to about (229, 25, 25) and passes as red.
bool Reddish(Color32 c) { return c.r > 150 && c.g < 80 && c.b < 80; }
bool Greenish(Color32 c) { return c.g > 150 && c.r < 80 && c.b < 80; }
bool Bluish(Color32 c) { return c.b > 150 && c.r < 80 && c.g < 80; }
bool Dark(Color32 c) { return c.r < 20 && c.g < 20 && c.b < 20; }
// Needs the three channels high together, so white text passes while the saturated widget colours
// of these tests do not. That lets a search for bright pixels stand in for a search for text.
bool Bright(Color32 c) { return c.r > 180 && c.g > 180 && c.b > 180; }

// Starts inverted, with the minimum above the maximum, so the first matching pixel sets both ends.
// If nothing matches, count stays 0 and x1 and y1 stay -1. The bounds are inclusive pixel indices.
struct Box {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1, count = 0;
};

// Bounding box of the pixels that pass a test.
template <class F>
Box Find(const Bitmap& img, F&& test)
{
    Box b;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (test(img.At(x, y))) {
                // Matches at (3, 5) and (7, 2) give x0 = 3, y0 = 2, x1 = 7, y1 = 5 and count = 2.
                b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
                ++b.count;
            }
    return b;
}

class UiDraw : public ::testing::Test {
protected:
    // The window comes first because UIRenderer::Create fails without a GL context. A skip or a
    // failed assertion here returns early and the test body does not run, but TearDown still does,
    // with whichever pointers are then null.
    void SetUp() override
    {
        window_ = test::OpenTestWindow(W, H, why_);
        if (!window_) GTEST_SKIP() << "no offscreen GL context: " << why_;
        std::string error;
        ui_ = UIRenderer::Create(&error);
        ASSERT_TRUE(ui_) << error;
        run_.Build([&](Scene& s) {
            canvas_ = &s.CreateGameObject("Canvas");
            canvas_->AddComponent<Canvas>();
        });
        // Hooks the overlay to the scene, so that the Render call in Draw also draws the widgets.
        UIRenderer::AttachTo(run_.scene());
    }
    void TearDown() override
    {
        // The renderer goes before the window, while the GL context it was created in still
        // exists. The scene in run_ is destroyed later, with the fixture, so it outlives both.
        ui_.reset();
        window_.reset();
    }

    // A widget by its bottom-left corner, in reference pixels.
    GameObject& Widget(const std::string& name, Vec2 corner, Vec2 size, GameObject* parent = nullptr)
    {
        // Without a parent the widget hangs directly under the canvas. Layout y counts up from the
        // bottom while screen y counts down from the top: corner (100, 100) with size (240, 140)
        // becomes x 50 to 170 and y 240 to 310 on the 640x360 screen.
        GameObject& go = run_.scene().CreateGameObject(name, &(parent ? *parent : *canvas_).transform());
        RectTransform::Of(go).SetAnchored({0.f, 0.f}, corner, size);
        return go;
    }
    Image& AddImage(const std::string& name, Vec2 corner, Vec2 size, Vec4 color, const std::string& sprite = "")
    {
        Image* img = nullptr;
        // The pointer is filled inside the callback and dereferenced right after, so Build has to
        // run the callback before it returns. The scene owns the component; callers only borrow
        // the reference.
        run_.Build([&](Scene&) {
            img = &Widget(name, corner, size).AddComponent<Image>();
            img->color = color;
            img->sprite = sprite;
        });
        return *img;
    }
    Text& AddText(const std::string& name, Vec2 corner, Vec2 size, const std::string& text, TextAnchor alignment,
                  int fontSize = 48)
    {
        Text* t = nullptr;
        run_.Build([&](Scene&) {
            t = &Widget(name, corner, size).AddComponent<Text>();
            t->text = text;
            t->fontSize = fontSize;
            t->alignment = alignment;
            // No colour is set here, so the tests that look for bright pixels depend on the
            // default text colour passing Bright.
            t->bold = true;
        });
        return *t;
    }
    // Resolved against the size of the test window, so the result can index the bitmap from Draw
    // directly.
    ScreenRect RectOf(const Component& c) const { return RectTransform::ScreenRectOf(c.gameObject(), Vec2(W, H)); }
    static Color32 At(const Bitmap& img, Vec2 p) { return img.At(static_cast<int>(p.x), static_cast<int>(p.y)); }

    // Renders without stepping the scene, so clocks and input stand still between two draws. A
    // test that needs input or time to take effect calls run_.Step itself. The bitmap is returned
    // by value, so earlier frames stay available for comparison.
    Bitmap Draw()
    {
        run_.scene().Render();
        return window_->ReadPixels();
    }

    std::string why_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<UIRenderer> ui_;
    test::SceneRunner run_;
    // Borrowed from the scene in run_; stays null if SetUp stops before building it.
    GameObject* canvas_ = nullptr;
};

}  // namespace

TEST_F(UiDraw, ShapesAndGaugesLandWhereTheScaledLayoutPutsThem)
{
    Image& button = AddImage("Button", {100, 100}, {240, 140}, {0.9f, 0.1f, 0.1f, 1.f}, "button");
    Image& plain = AddImage("Plain", {800, 100}, {200, 200}, {0.1f, 0.2f, 0.9f, 1.f});
    Image& gauge = AddImage("Gauge", {100, 500}, {800, 60}, {0.1f, 0.85f, 0.1f, 1.f});
    // The gauge spans x 50 to 450, so a half fill ends at 250. The samples below at 0.48 and 0.52
    // of the width fall at 242 and 258, eight pixels either side of that edge.
    gauge.type = Image::Type::Filled;
    gauge.fillAmount = 0.5f;
    const Bitmap img = Draw();

    // 1280x720 layout on a 640x360 screen: the button's 240x140 is 120x70 pixels.
    const ScreenRect b = RectOf(button);
    EXPECT_FLOAT_EQ(b.width, 120.f);
    EXPECT_FLOAT_EQ(b.x, 50.f);
    EXPECT_TRUE(Reddish(At(img, b.center())));
    // Searches the whole image, so red drawn anywhere outside the button fails the bounds below.
    // They allow one pixel of slack for edge rounding.
    const Box red = Find(img, Reddish);
    EXPECT_GE(red.x0, b.x - 1);
    EXPECT_LE(red.x1, b.xMax() + 1);
    EXPECT_GE(red.y0, b.y - 1);
    EXPECT_LE(red.y1, b.yMax() + 1);
    // Rounded corners: the very corner pixel is not the face colour.
    EXPECT_FALSE(Reddish(img.At(static_cast<int>(b.x), static_cast<int>(b.y))));
    EXPECT_TRUE(Bluish(At(img, RectOf(plain).center())));
    // One pixel inside the corner, at (401, 211) for a rectangle that starts at (400, 210). A
    // rounded corner would leave this pixel uncovered.
    EXPECT_TRUE(Bluish(img.At(static_cast<int>(RectOf(plain).x) + 1, static_cast<int>(RectOf(plain).y) + 1)))
        << "a plain image keeps square corners";

    const ScreenRect g = RectOf(gauge);
    const int gy = static_cast<int>(g.center().y);
    EXPECT_TRUE(Greenish(img.At(static_cast<int>(g.x + g.width * 0.25f), gy)));
    EXPECT_TRUE(Greenish(img.At(static_cast<int>(g.x + g.width * 0.48f), gy)));
    EXPECT_TRUE(Dark(img.At(static_cast<int>(g.x + g.width * 0.52f), gy))) << "filled to half only";
    EXPECT_TRUE(Dark(img.At(static_cast<int>(g.x + g.width * 0.75f), gy)));
    // The button, the plain image and the gauge; the canvas object itself adds none. The figures
    // belong to the latest draw, so read them before drawing again.
    EXPECT_EQ(ui_->lastFrameStats().graphics, 3);
    EXPECT_EQ(UIRenderer::AttachTo(run_.scene()), UIRenderer::AttachTo(run_.scene())) << "one overlay per scene";
}

TEST_F(UiDraw, TextStaysInsideItsRectAtItsAlignment)
{
    struct Case {
        TextAnchor alignment;
        // 0 puts the text flush with the left edge, 1 flush with the right; expectY works the same
        // way from top to bottom.
        float expectX;  // share of the rect width where the text's centre lies
        float expectY;
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0.f, 0.f}, {TextAnchor::MiddleCenter, 0.5f, 0.5f}, {TextAnchor::LowerRight, 1.f, 1.f}};
    Text& label = AddText("Label", {200, 200}, {880, 320}, "GO!", TextAnchor::UpperLeft, 60);
    // Taken once for the whole test, since changing the alignment, font size or text moves the
    // glyphs but not the rectangle.
    const ScreenRect r = RectOf(label);
    for (const Case& c : cases) {
        label.alignment = c.alignment;
        const Bitmap img = Draw();
        const Box text = Find(img, Bright);
        ASSERT_GT(text.count, 50) << "text pixels drawn";
        EXPECT_GE(text.x0, r.x - 1);
        EXPECT_LE(text.x1, r.xMax() + 1);
        EXPECT_GE(text.y0, r.y - 1);
        EXPECT_LE(text.y1, r.yMax() + 1);
        // The rectangle runs from x 100 to 540. For text 100 pixels wide, halfW is 50 and the free
        // width is 340, so the expected centres are 150, 320 and 490 for shares 0, 0.5 and 1.
        const float cx = (text.x0 + text.x1) * 0.5f, cy = (text.y0 + text.y1) * 0.5f;
        const float halfW = (text.x1 - text.x0) * 0.5f, halfH = (text.y1 - text.y0) * 0.5f;
        // The text's centre is where the alignment puts a box of its size.
        EXPECT_NEAR(cx, r.x + halfW + (r.width - 2 * halfW) * c.expectX, r.width * 0.06f);
        // The box measures the inked pixels, not the line height, so the vertical tolerance is the
        // larger share: 0.12 of 160 is about 19 pixels, against 0.06 of 440, about 26, across.
        EXPECT_NEAR(cy, r.y + halfH + (r.height - 2 * halfH) * c.expectY, r.height * 0.12f);
    }

    // Long text wraps at spaces inside the rect's width.
    label.alignment = TextAnchor::UpperLeft;
    // Size 40 is 20 pixels on this screen, so inked rows more than 28 pixels apart cannot come
    // from a single line.
    label.fontSize = 40;
    label.text = "ONE TWO THREE FOUR FIVE SIX SEVEN EIGHT NINE TEN ELEVEN";
    const Box wrapped = Find(Draw(), Bright);
    EXPECT_LE(wrapped.x1, r.xMax() + 1);
    EXPECT_GT(wrapped.y1 - wrapped.y0, 28) << "more than one line";
}

TEST_F(UiDraw, FadesGroupsAndSelectionTintsChangeWhatIsDrawn)
{
    Image& face = AddImage("Btn", {500, 300}, {300, 150}, {0.9f, 0.9f, 0.9f, 1.f}, "button");
    Button* button = nullptr;
    run_.Build([&](Scene&) { button = &face.gameObject().AddComponent<Button>(); });
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // In screen pixels, which serve both as the mouse position and as the point sampled in the
    // bitmap.
    const Vec2 centre = RectOf(face).center();

    const Color32 normal = At(Draw(), centre);
    EXPECT_GT(normal.r, 200);

    // Held by the mouse through the UI system: drawn with the pressed tint; drawing
    // takes none of the pointer events.
    run_.Step();
    Input::SetMousePosition(centre);
    // The button state is only set here; the next Step delivers it to the widget. The draw has to
    // fall between the press and release steps, or the pressed tint would not be seen.
    Input::SetMouseButton(0, true);
    run_.Step();
    ASSERT_TRUE(button->isPressed());
    const Color32 pressed = At(Draw(), centre);
    // With a normal red of 229 the pressed face must be 203 or lower.
    EXPECT_LT(pressed.r, normal.r - 25);
    Input::SetMouseButton(0, false);
    run_.Step();
    // Counted after the step that follows the release. The draw made in between must neither
    // swallow the click nor add one.
    EXPECT_EQ(clicks, 1);

    // A fade and an opacity group above multiply the alpha down to nothing.
    face.CrossFadeAlpha(0.f, 0.f, true);
    EXPECT_TRUE(Dark(At(Draw(), centre)));
    // Puts the image's own alpha back, so the dark pixel after the group is added can only come
    // from the group.
    face.SetFadeAlpha(1.f);
    run_.Build([&](Scene&) { canvas_->AddComponent<CanvasGroup>().alpha = 0.f; });
    EXPECT_TRUE(Dark(At(Draw(), centre)));
    // Fully transparent graphics are left out of the geometry altogether, not drawn with zero
    // alpha.
    EXPECT_EQ(ui_->lastFrameStats().vertices, 0);
}

TEST_F(UiDraw, SpritesDrawTheirRegisteredTexture)
{
    Image& picture = AddImage("Picture", {100, 100}, {400, 200}, {1.f, 1.f, 1.f, 1.f}, "trackPicture");
    Image& unknown = AddImage("Unknown", {700, 100}, {300, 200}, {0.1f, 0.85f, 0.1f, 1.f}, "nothingHere");
    // Registered after the image already names it, which works because the name is looked up when
    // drawing.
    UISprites::Register("trackPicture", Texture::Solid({20, 40, 230, 255}));
    // Must exist before the draw, because the message about the unknown sprite is logged during
    // it.
    LogCapture log;
    const Bitmap img = Draw();
    EXPECT_TRUE(Bluish(At(img, RectOf(picture).center())));
    EXPECT_TRUE(Greenish(At(img, RectOf(unknown).center()))) << "an unknown sprite is a plain rectangle";
    EXPECT_TRUE(log.Contains("no sprite registered as 'nothingHere'"));

    // Filled images clip their texture too, and a preserved aspect letterboxes it.
    picture.type = Image::Type::Filled;
    // The picture spans x 50 to 250, so a quarter fill ends at 100; the samples fall at 90 and
    // 110.
    picture.fillAmount = 0.25f;
    const Bitmap quarter = Draw();
    const ScreenRect r = RectOf(picture);
    EXPECT_TRUE(Bluish(quarter.At(static_cast<int>(r.x + r.width * 0.2f), static_cast<int>(r.center().y))));
    EXPECT_TRUE(Dark(quarter.At(static_cast<int>(r.x + r.width * 0.3f), static_cast<int>(r.center().y))));
    picture.type = Image::Type::Simple;
    // On screen the rectangle is 200x100, so the square texture takes the middle 100 pixels and
    // leaves 50 empty on either side. The sample 3 pixels from the left edge lies in that margin.
    picture.preserveAspect = true;  // a square texture in a 2:1 rect
    const Bitmap fit = Draw();
    EXPECT_TRUE(Bluish(At(fit, r.center())));
    EXPECT_TRUE(Dark(fit.At(static_cast<int>(r.x + 3), static_cast<int>(r.center().y))));
}

TEST_F(UiDraw, OpenDropdownListsItsOptionsBelowAndMarksTheChosenOne)
{
    Dropdown* dd = nullptr;
    Image* face = nullptr;
    Image* later = nullptr;
    run_.Build([&](Scene& s) {
        // Red under the list and green drawn after the dropdown: the open list,
        // opaque though its face is see-through, covers both.
        Widget("Under", {400, 200}, {480, 300}).AddComponent<Image>().color = {0.9f, 0.05f, 0.05f, 1.f};
        // Siblings draw in creation order: the red image, the dropdown, then the green one. The
        // open list therefore has to be lifted above a later sibling.
        GameObject& go = Widget("Tracks", {400, 500}, {480, 80});
        face = &go.AddComponent<Image>();
        face->color = {0.15f, 0.15f, 0.2f, 0.5f};
        face->sprite = "panel";
        dd = &go.AddComponent<Dropdown>();
        GameObject& cap = s.CreateGameObject("Caption", &go.transform());
        auto& caption = cap.AddComponent<Text>();
        caption.fontSize = 32;
        caption.alignment = TextAnchor::MiddleLeft;
        dd->captionText = &caption;
        dd->AddOptions({"Desert", "Harbour", "Canyon"});
        later = &Widget("Later", {400, 300}, {480, 120}).AddComponent<Image>();
        later->color = {0.05f, 0.9f, 0.05f, 1.f};
    });
    // Options count from zero, so this picks "Harbour".
    dd->SetValue(1);
    run_.Step();
    const ScreenRect r = RectOf(*dd);
    const Bitmap closed = Draw();
    // Shows that green really lies where row 1 will open. Without this check, the missing green in
    // the open frame would prove nothing.
    EXPECT_TRUE(Greenish(At(closed, dd->OptionRect(1, r).center())));
    EXPECT_GT(Find(closed, Bright).count, 20) << "caption shows the chosen option";

    dd->Show();
    const Bitmap open = Draw();
    const ScreenRect chosen = dd->OptionRect(1, r);
    const Color32 mark = At(open, {chosen.x + 6.f, chosen.center().y});
    EXPECT_GT(mark.r, 200) << "the chosen row is marked in the accent colour";
    // Rules out a white or grey pixel, which would pass the red check alone: (255, 255, 255) has
    // no difference between red and blue.
    EXPECT_GT(mark.r, mark.b + 120);
    const ScreenRect other = dd->OptionRect(2, r);
    const Color32 row = At(open, {other.x + 6.f, other.center().y});
    EXPECT_FALSE(Dark(row)) << "the list covers the rows under the dropdown";
    for (int i = 0; i < 3; ++i) {
        const Color32 c = At(open, dd->OptionRect(i, r).center());
        EXPECT_FALSE(Reddish(c) || Greenish(c)) << "row " << i << " lets what is under or over it show";
    }
    int textPixels = 0;
    // Counts inside one row's rectangle. Find scans the whole image and would also pick up the
    // caption and the other rows.
    for (int y = static_cast<int>(other.y); y < static_cast<int>(other.yMax()); ++y)
        for (int x = static_cast<int>(other.x); x < static_cast<int>(other.xMax()); ++x)
            textPixels += Bright(open.At(x, y));
    EXPECT_GT(textPixels, 20) << "each row shows its option's text";
}

TEST_F(UiDraw, FocusedFieldBlinksACaretAfterItsText)
{
    InputField* field = nullptr;
    Text* shown = nullptr;
    run_.Build([&](Scene& s) {
        GameObject& go = Widget("Name", {300, 300}, {600, 100});
        go.AddComponent<Image>().color = {0.1f, 0.1f, 0.1f, 1.f};
        field = &go.AddComponent<InputField>();
        GameObject& t = s.CreateGameObject("Text", &go.transform());
        shown = &t.AddComponent<Text>();
        shown->fontSize = 40;
        shown->alignment = TextAnchor::MiddleLeft;
        field->textComponent = shown;
    });
    field->SetText("ABC");
    run_.Step();
    // Focus comes from a real click, with separate steps for press and release. Together with the
    // step after SetText that makes three, which is where the 0.06 s on the clock comes from.
    Input::SetMousePosition(RectOf(*field).center());
    Input::SetMouseButton(0, true);
    run_.Step();
    Input::SetMouseButton(0, false);
    run_.Step();
    ASSERT_TRUE(field->isFocused());

    const Box on = Find(Draw(), Bright);   // real clock at 0.06 s: caret shown
    run_.StepSeconds(0.5);                 // 0.56 s: hidden
    const Box off = Find(Draw(), Bright);
    EXPECT_GT(on.count, off.count);
    // Both frames show the same letters, so off.x1 is the right edge of the last letter and any
    // bright pixel beyond it belongs to the caret. The field's dark face does not count as bright.
    EXPECT_GT(on.x1, off.x1) << "the caret stands right of the last letter";
    EXPECT_LE(on.x1 - off.x1, 12);
}

TEST_F(UiDraw, SliderWithoutFillImageDrawsABarInItsPlaceInTheHierarchy)
{
    Slider* slider = nullptr;
    run_.Build([&](Scene&) {
        slider = &Widget("Boost", {100, 300}, {800, 40}).AddComponent<Slider>();
        slider->maxValue = 10.f;
    });
    // 3 out of 10 fills 30 percent. The bar spans x 50 to 450, so the fill ends near 170; the
    // samples at 0.15 and 0.45 of the width fall at 110 and 230.
    slider->SetValue(3.f);
    // Covers x 350 to 500 and so overlaps the last 100 pixels of the bar, clear of the two samples
    // taken from the bar itself.
    Image& cover = AddImage("Cover", {700, 250}, {300, 140}, {0.1f, 0.2f, 0.9f, 1.f});  // later: drawn over it
    const Bitmap img = Draw();
    const ScreenRect r = RectOf(*slider);
    const int y = static_cast<int>(r.center().y);
    const Color32 filled = img.At(static_cast<int>(r.x + r.width * 0.15f), y);
    EXPECT_GT(filled.r, 200) << "filled part in the accent colour";
    EXPECT_LT(filled.b, 80);
    const Color32 track = img.At(static_cast<int>(r.x + r.width * 0.45f), y);
    EXPECT_LT(track.r, 60) << "past the value only the dark track";
    EXPECT_TRUE(Bluish(At(img, {RectOf(cover).x + 10.f, static_cast<float>(y)}))) << "a later sibling covers the bar";
}

TEST(UiRenderer, NeedsAGlContextAndLivesOneAtATime)
{
    std::string error;
    // Has to run before the window is opened, while there is no GL context to find.
    EXPECT_FALSE(UIRenderer::Create(&error));
    EXPECT_NE(error.find("GL context"), std::string::npos);
    WL_REQUIRE_GL(window, 64, 64);
    auto first = UIRenderer::Create(&error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(UIRenderer::Current(), first.get());
    // Refused because first is still alive, not for want of a context, which the open window
    // provides.
    EXPECT_FALSE(UIRenderer::Create(&error));
    first.reset();
    EXPECT_EQ(UIRenderer::Current(), nullptr);
}

// Builds its own scene because the fixture opens its window without asking for GLES. The scene
// runner is declared last, so it is destroyed before the renderer, and the renderer before the
// window.
TEST(UiRenderer, DrawsInAGlesContextToo)
{
    std::string why;
    auto window = test::OpenTestWindow(W, H, why, /*gles=*/true);
    if (!window) GTEST_SKIP() << "no offscreen GL context: " << why;
    // A driver may answer a GLES request with desktop GL. Passing on that would say nothing about
    // GLES, so the test skips.
    if (!window->gles()) GTEST_SKIP() << "the driver gave desktop GL, not GLES";
    auto ui = UIRenderer::Create(&why);
    ASSERT_TRUE(ui) << why;
    test::SceneRunner run;
    Image* img = nullptr;
    Text* label = nullptr;
    run.Build([&](Scene& s) {
        GameObject& canvas = s.CreateGameObject("Canvas");
        canvas.AddComponent<Canvas>();
        GameObject& go = s.CreateGameObject("Plate", &canvas.transform());
        RectTransform::Of(go).SetAnchored({0.f, 0.f}, {100, 100}, {400, 200});
        img = &go.AddComponent<Image>();
        img->color = {0.9f, 0.1f, 0.1f, 1.f};
        img->sprite = "button";
        GameObject& t = s.CreateGameObject("Label", &canvas.transform());
        RectTransform::Of(t).SetAnchored({0.f, 0.f}, {700, 400}, {400, 200});
        label = &t.AddComponent<Text>();
        label->text = "GLES";
        label->fontSize = 60;
    });
    UIRenderer::AttachTo(run.scene());
    run.scene().Render();
    const Bitmap pixels = window->ReadPixels();
    const ScreenRect r = RectTransform::ScreenRectOf(img->gameObject(), Vec2(W, H));
    EXPECT_TRUE(Reddish(pixels.At(static_cast<int>(r.center().x), static_cast<int>(r.center().y))));
    // The plate is red and fails Bright, so these pixels come from the label.
    EXPECT_GT(Find(pixels, Bright).count, 50) << "text drawn";
}
