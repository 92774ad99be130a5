// Every menu screen and race screen laid out at phone and tablet sizes, checked
// from the layout report (no pixels): nothing off the screen or outside the safe
// area, no two controls overlapping, no text cut off or over a control, touch
// targets of 48 dp, body text of 12 sp and button text of 14 sp.
#include "RaceEnvironment.h"

#include "data/SettingsKeys.h"
#include "flags/StaticVars.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/render/ui/LayoutReport.h"
#include "platform/ui/Display.h"
#include "platform/ui/UISystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace wl;

namespace {

// The size in pixels says nothing about how large a control is to a finger; the dpi turns it into
// dp, so two screens with similar pixel counts can give very different room to the layout.
struct ScreenSize {
    int width, height;  // px
    float dpi;          // a phone or tablet of that size
};
// 4:3 to 21:9, an old phone to a large one.
const ScreenSize kSizes[] = {{800, 480, 213.f},   {1280, 720, 320.f},   {1920, 1080, 480.f},
                             {2400, 1080, 400.f}, {3200, 1440, 560.f}, {2048, 1536, 320.f}};

// Edges that touch count as inside, and one pixel of slack on each side keeps rounding in the
// layout from being reported as a fault.
bool Inside(const ScreenRect& outer, const ScreenRect& r)
{
    const float slack = 1.f;
    return r.x >= outer.x - slack && r.y >= outer.y - slack && r.xMax() <= outer.xMax() + slack &&
           r.yMax() <= outer.yMax() + slack;
}

// The shared span on an axis is the smaller far edge minus the larger near edge, negative when the
// two are apart. Spans 0..100 and 99.5..200 share 0.5 px, which is no overlap; more than 1 px is
// needed on both axes, so neighbours that merely touch pass.
bool Overlap(const ScreenRect& a, const ScreenRect& b)
{
    return std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x) > 1.f &&
           std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y) > 1.f;
}

// Every broken rule, one line each.
std::vector<std::string> Faults(const LayoutReport& report)
{
    std::vector<std::string> faults;
    const ScreenRect screen{0.f, 0.f, report.screen.x, report.screen.y};
    // These point into report.widgets, so the report must stay alive and unchanged while they are
    // used.
    std::vector<const LayoutWidget*> controls, texts;
    for (const LayoutWidget& w : report.widgets) {
        // A widget off the screen gets that fault alone, without a second one for the safe area;
        // widgets flagged ignoresSafeArea need only stay on the screen.
        if (!Inside(screen, w.rect)) faults.push_back(w.name + " is off the screen");
        else if (!w.ignoresSafeArea && !Inside(report.safeArea, w.rect)) faults.push_back(w.name + " is outside the safe area");
        // The shorter side decides: at 2 pixels per dp a 200x90 px button is 45 dp and fails. The
        // limit is 47.9 to let a 48 dp control through after float rounding.
        if (w.interactive) {
            controls.push_back(&w);
            if (std::min(w.rect.width, w.rect.height) / report.pixelsPerDp < 47.9f)
                faults.push_back(w.name + " is smaller than 48 dp");
        }
        // Text marked as clipped may be larger than its box; any other text must fit within it,
        // give or take a pixel.
        if (w.kind == "text") {
            texts.push_back(&w);
            if (!w.clipped && (w.textWidth > w.rect.width + 1.f || w.textHeight > w.rect.height + 1.f))
                faults.push_back(w.name + " '" + w.text + "' is cut off");
            // Text with an owner is the label of a control and needs 14 sp; text without one is
            // body text and needs 12.
            const float least = w.owner.empty() ? 12.f : 14.f;
            if (w.fontSp < least - 0.01f) faults.push_back(w.name + " is smaller than " + std::to_string(int(least)) + " sp");
        }
    }
    // Starting j after i visits each pair once and never compares a control with itself.
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j)
            if (Overlap(controls[i]->rect, controls[j]->rect))
                faults.push_back(controls[i]->name + " overlaps " + controls[j]->name);
    for (const LayoutWidget* t : texts) {
        // A label lies over its own control by design, so the control named as its owner is
        // skipped. The text's own rectangle is compared rather than its whole box, since empty
        // room in a box hides nothing.
        for (const LayoutWidget* c : controls)
            if (t->owner != c->name && Overlap(t->textRect, c->rect)) faults.push_back(t->name + " is over " + c->name);
        // Both pointers go into the same vector, so their order is well defined and t < u takes
        // each pair once.
        for (const LayoutWidget* u : texts)
            if (t < u && Overlap(t->textRect, u->textRect)) faults.push_back(t->name + " overlaps " + u->name);
    }
    return faults;
}

void Frames(int n)
{
    for (int i = 0; i < n; ++i) SceneManager::Frame(0.02);
}

// One test case: the scene to load and the steps that bring up the state to be looked at. The name
// becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct Screenful {
    const char* name;
    const char* scene;
    // May be null when the scene is checked just as it loads.
    std::function<void(UISystem&)> open;  // what the player does before looking
};

// GoogleTest builds a new fixture for each Screenful, so each starts with its own engine context
// and data folder; the sizes within one case share them.
class ScreenLayout : public ::testing::TestWithParam<Screenful> {
protected:
    test::RaceEnvironment env;
};

}  // namespace

TEST_P(ScreenLayout, FitsEverySize)
{
    const Screenful& s = GetParam();
    for (const ScreenSize& size : kSizes) {
        // A notch and round corners too, where the safe area still holds the smallest
        // layout (600x340 dp) at the display's density; on smaller screens the dp shrink.
        std::vector<Display::Insets> safeAreas = {Display::Insets{}};
        // On 2400x1080 this takes 120 px from each side and 21.6 px of the height, leaving 2160 x
        // 1058.4 px for the layout. The 0.9 and 0.98 in the check below are these same fractions
        // and must change with them.
        const Display::Insets notch{0.05f * size.width, 0.f, 0.05f * size.width, 0.02f * size.height};
        const float ppd = size.dpi / Display::BaselineDpi;
        if ((size.width * 0.9f) / ppd >= 600.f && (size.height * 0.98f) / ppd >= 340.f) safeAreas.push_back(notch);
        for (const Display::Insets safe : safeAreas) {
            // Screen, input and display each hold their own measurements, so all are set to the
            // same device, and before the scene loads.
            Screen::SetSize(size.width, size.height);
            Input::SetScreenSize(Vec2(size.width, size.height));
            Display::SetDpi(size.dpi);
            Display::SetSafeArea(safe);
            // The driving buttons shown, as on a phone, so the HUD is checked against them.
            Settings::SetInt(SettingsKeys::TouchControls, 1);
            ASSERT_TRUE(SceneManager::LoadSceneNow("Boot"));
            Frames(1);
            ASSERT_TRUE(SceneManager::LoadSceneNow(s.scene));
            Frames(3);
            // The screen has had three frames to settle before the player's steps, and gets two
            // more afterwards to show their effect before it is measured.
            if (s.open) s.open(UIOf(*SceneManager::ActiveScene()));
            Frames(2);
            const LayoutReport report =
                DescribeLayout(*SceneManager::ActiveScene(), Vec2(size.width, size.height));
            // An empty report would have no faults and pass unnoticed, so some widgets must be
            // there.
            EXPECT_GT(report.widgets.size(), 2u);
            // ADD_FAILURE does not stop the test, so one run lists the faults of all the sizes.
            for (const std::string& f : Faults(report))
                ADD_FAILURE() << s.name << " at " << size.width << "x" << size.height << " (" << size.dpi << " dpi"
                              << (safe.left > 0 ? ", notch" : "") << "): " << f;
            SceneManager::UnloadAll();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenLayout,
    ::testing::Values(
        Screenful{"Garage", "Garage", nullptr},
        Screenful{"GarageCarOnSale", "Garage", [](UISystem& ui) { ui.Select("CarDropdown", 1); ui.Click("BtnBuyCar"); }},
        Screenful{"GarageLockedCar", "Garage", [](UISystem& ui) { ui.Select("CarDropdown", 4); }},
        Screenful{"GarageTrackOnSale", "Garage",
                  [](UISystem& ui) { ui.Select("TrackDropdown", 2); ui.Click("BtnBuyTrack"); ui.Click("BtnStartRace"); }},
        // The longest track name on the Go to button.
        Screenful{"GarageLongestTrack", "Garage", [](UISystem& ui) { ui.Select("TrackDropdown", 3); }},
        Screenful{"GarageTuning", "Garage", [](UISystem& ui) { ui.Click("BtnTuning"); }},
        Screenful{"GarageResults", "Garage", [](UISystem& ui) { ui.Click("BtnResults"); }},
        Screenful{"GarageOptions", "Garage", [](UISystem& ui) { ui.Click("BtnOptions"); }},
        Screenful{"Scores", "Scores", nullptr},
        Screenful{"SqlConsole", "SqlConsole", nullptr},
        Screenful{"SqlConsoleTable", "SqlConsole", [](UISystem& ui) { ui.Click("BtnQuery3"); ui.Click("BtnRowsDown"); }},
        Screenful{"SqlConsoleLog", "SqlConsole", [](UISystem& ui) { ui.Click("BtnQuery8"); }},
        Screenful{"Credits", "Credits", nullptr},
        Screenful{"RaceStart", "Track1", nullptr},
        Screenful{"RaceDriving", "Track1", [](UISystem& ui) { ui.Click("BtnStart"); Frames(4 * 50); }},
        Screenful{"RacePaused", "Track1", [](UISystem& ui) { ui.Click("BtnStart"); Frames(4 * 50); ui.Click("BtnPause"); }},
        Screenful{"RacePausedOptions", "Track1",
                  [](UISystem& ui) {
                      ui.Click("BtnStart");
                      // Four seconds get past the countdown, so the pause is taken while driving.
                      Frames(4 * 50);
                      ui.Click("BtnPause");
                      ui.Click("BtnPauseOptions");
                  }},
        Screenful{"RaceSlowMotion", "Track1",
                  [](UISystem& ui) {
                      ui.Click("BtnStart");
                      Frames(4 * 50);
                      // The key is down for exactly one frame and then released, a single press
                      // that is not held into the measured frames.
                      Input::SetKey("escape", true);
                      Frames(1);
                      Input::SetKey("escape", false);
                  }},
        Screenful{"RaceWrecked", "Track1",
                  [](UISystem& ui) {
                      ui.Click("BtnStart");
                      Frames(6 * 50);  // after GO is gone
                      // Setting the flag gives the wrecked screen without having to crash the car;
                      // the frames run after these steps let the HUD pick it up. The two cases
                      // below end the race in the same way.
                      StaticVars::playerDestroyed = true;
                  }},
        Screenful{"RaceOutOfTime", "Track1",
                  [](UISystem& ui) {
                      ui.Click("BtnStart");
                      Frames(6 * 50);  // after GO is gone
                      StaticVars::OutOfTime = true;
                  }},
        Screenful{"RaceComplete", "Track1",
                  [](UISystem& ui) {
                      ui.Click("BtnStart");
                      Frames(6 * 50);  // after GO is gone
                      StaticVars::RaceComplete = true;
                  }}),
    [](const ::testing::TestParamInfo<Screenful>& info) { return std::string(info.param.name); });

// The result lines of a finished race are drawn over the player's car: they sit on
// their own panel, which shows only once the race is complete.
TEST(ResultSheet, TheResultLinesSitOnAPanelShownAtTheFinish)
{
    test::RaceEnvironment env;
    ASSERT_TRUE(SceneManager::LoadSceneNow("Boot"));
    Frames(1);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Track1"));
    Frames(3);
    ASSERT_TRUE(UIOf(*SceneManager::ActiveScene()).Click("BtnStart"));
    Frames(6 * 50);
    // Returns a pointer into the report it is given, or null when no image of that name is listed.
    // The report used for the later checks is therefore kept in a local variable, while this first
    // one is only compared with null.
    auto sheetOf = [](const LayoutReport& report) -> const LayoutWidget* {
        for (const LayoutWidget& w : report.widgets)
            if (w.name == "ResultSheet" && w.kind == "image") return &w;
        return nullptr;
    };
    EXPECT_EQ(sheetOf(DescribeLayout(*SceneManager::ActiveScene(), Vec2(1280.f, 720.f))), nullptr)
        << "the panel shows before the finish";

    StaticVars::RaceComplete = true;
    Frames(2);
    const LayoutReport report = DescribeLayout(*SceneManager::ActiveScene(), Vec2(1280.f, 720.f));
    const LayoutWidget* sheet = sheetOf(report);
    ASSERT_NE(sheet, nullptr);
    int lines = 0;
    for (const LayoutWidget& w : report.widgets) {
        const bool resultLine = w.name == "TxtFinalTime" || w.name == "TxtFinalHealth" ||
                                w.name == "TxtOpponentsDestroyed" || w.name == "TxtCredits";
        if (w.kind != "text" || !resultLine) continue;
        ++lines;
        EXPECT_TRUE(Inside(sheet->rect, w.textRect)) << w.name << " '" << w.text << "' is off the panel";
    }
    // The loop checks only the lines it finds, so without this count a missing result line would
    // go unnoticed.
    EXPECT_EQ(lines, 4);
    SceneManager::UnloadAll();
}
