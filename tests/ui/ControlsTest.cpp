/*
 * Drives a dropdown, a slider and a text field by taps, typed input and direct or scripted calls,
 * then checks the value each one keeps and the notices it sends. Widgets are made inside a build
 * scope and the scene is stepped before they are used. The fixture's dropdown listener appends to
 * one shared list, so a test can check both the order of the notices and that a refused or silent
 * change sent none.
 */
#include "UiTestScene.h"

#include "platform/core/Log.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <vector>

using namespace wl;
using namespace wl::test;

class ControlsTest : public UiScene {
protected:
    Dropdown& MakeDropdown(const std::string& name, std::vector<std::string> texts)
    {
        Dropdown* d = nullptr;
        run.Build([&](Scene&) {
            GameObject& go = Widget(name, {100, 500}, {300, 40});
            go.AddComponent<Image>();
            d = &go.AddComponent<Dropdown>();
            d->AddOptions(texts);
            d->captionText = &Widget("Label", {0, 0}, {300, 40}, &go).AddComponent<Text>();
            d->onValueChanged.AddListener([this](int v) { changes.push_back(v); });
        });
        return *d;
    }
    // Press and lift at the same point, with no move between them, so the widget under it sees a
    // full tap.
    void Tap(Vec2 at)
    {
        Finger(0, TouchPhase::Began, at);
        Finger(0, TouchPhase::Ended, at);
    }
    std::vector<int> changes;
};

TEST_F(ControlsTest, DropdownValueNotifiesOnChangeAndIgnoresOutOfRange)
{
    Dropdown& d = MakeDropdown("CarList", {"Muscle", "Rally", "Truck"});
    run.Step();
    EXPECT_EQ(d.captionText->text, "Muscle");

    d.SetValue(2);
    d.SetValue(2);  // unchanged: no second notice
    EXPECT_EQ(changes, std::vector<int>{2});
    EXPECT_EQ(d.captionText->text, "Truck");

    LogCapture log;
    // With three options the valid indices are 0 to 2, so 3 is the first past the end. Each
    // refusal keeps the value at 2, sends no notice and logs one line.
    for (int bad : {-1, 3, 99}) d.SetValue(bad);
    EXPECT_EQ(d.value(), 2);
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_TRUE(log.Contains("Dropdown CarList: option 3 is out of range"));

    d.SetValueWithoutNotify(0);
    EXPECT_EQ(d.value(), 0);
    EXPECT_EQ(changes.size(), 1u);

    // Scripted choice by name, with the same rules.
    EXPECT_TRUE(ui().Select("CarList", 1));
    EXPECT_FALSE(ui().Select("CarList", 7));
    d.interactable = false;
    EXPECT_FALSE(ui().Select("CarList", 0));
    // Only the accepted Select adds a notice. The silent change to 0, the index 7 and the try
    // while not interactable leave no trace here.
    EXPECT_EQ(changes, (std::vector<int>{2, 1}));
    EXPECT_EQ(d.value(), 1);
}

TEST_F(ControlsTest, DropdownOpensOnTapAndAnOptionRowChoosesIt)
{
    Dropdown& d = MakeDropdown("TrackList", {"Desert", "Harbour", "City"});
    run.Step();
    const ScreenRect rect = RectTransform::ScreenRectOf(d.gameObject(), {1280, 720});

    Tap(rect.center());
    ASSERT_TRUE(d.isExpanded());
    EXPECT_EQ(ui().expandedDropdown(), &d);

    // The open list's rows are placed from the closed control's rectangle, so the same rect serves
    // for both taps. Row 2 is "City".
    Tap(d.OptionRect(2, rect).center());
    EXPECT_FALSE(d.isExpanded());
    EXPECT_EQ(d.value(), 2);
    EXPECT_EQ(changes, std::vector<int>{2});

    // A tap outside an open list only closes it, even on another button.
    Button& other = MakeButton("Buy", {900, 100});
    ButtonEvents e(other);
    run.Step();
    Tap(rect.center());
    ASSERT_TRUE(d.isExpanded());
    Tap(Center(other));
    EXPECT_FALSE(d.isExpanded());
    // The open list takes the whole tap, so the button under it gets no click and the chosen
    // option stays.
    EXPECT_EQ(e.clicks, 0);
    EXPECT_EQ(d.value(), 2);
}

TEST_F(ControlsTest, SliderKeepsItsValueInRangeAndStretchesTheFill)
{
    Slider* gauge = nullptr;
    RectTransform* fill = nullptr;
    run.Build([&](Scene&) {
        GameObject& go = Widget("HealthGauge", {10, 10}, {200, 20});
        gauge = &go.AddComponent<Slider>();
        gauge->minValue = 0.f;
        gauge->maxValue = 100.f;
        // The fill starts stretched over the whole gauge, so moving its right anchor alone sets
        // the filled share.
        fill = &RectTransform::Of(Widget("Fill", {0, 0}, {0, 0}, &go));
        fill->SetStretch();
        gauge->fillRect = fill;
    });
    run.Step();

    // The value is clamped to 0..100 before the share is taken: 250 is stored as 100 and fills
    // 1.0, and -35 is stored as 0 and fills nothing.
    struct Case {
        float in, stored, fillShare;
    } cases[] = {{80.f, 80.f, 0.8f}, {-35.f, 0.f, 0.f}, {250.f, 100.f, 1.f}, {50.f, 50.f, 0.5f}};
    for (const Case& c : cases) {
        gauge->SetValue(c.in);
        EXPECT_FLOAT_EQ(gauge->value(), c.stored) << c.in;
        EXPECT_FLOAT_EQ(fill->anchorMax.x, c.fillShare) << c.in;
    }
    // The last case left the share at 0.5, half of the 200 wide gauge.
    EXPECT_FLOAT_EQ(RectTransform::ScreenRectOf(fill->gameObject(), {1280, 720}).width, 100.f);
}

TEST_F(ControlsTest, InputFieldTakesTypedTextAndEndsOnReturn)
{
    InputField* field = nullptr;
    run.Build([&](Scene&) {
        GameObject& go = Widget("NameEntry", {100, 100}, {300, 40});
        go.AddComponent<Image>();
        field = &go.AddComponent<InputField>();
        field->textComponent = &Widget("Text", {0, 0}, {300, 40}, &go).AddComponent<Text>();
        field->characterLimit = 6;
    });
    std::vector<std::string> ended;
    field->onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });
    run.Step();

    Tap(Center(*field));
    ASSERT_TRUE(field->isFocused());
    Input::AddText("Jos\xc3\xa9");  // "José": four characters, five bytes
    run.Step();
    // One backspace removes both bytes of the accented letter and leaves "Jos". Adding "e Luis"
    // would make nine characters, of which six are kept.
    Input::SetKey("backspace", true);
    run.Step();
    Input::SetKey("backspace", false);
    Input::AddText("e Luis");
    run.Step();
    EXPECT_EQ(field->text, "Jose L");  // cut at the limit
    EXPECT_EQ(field->textComponent->text, "Jose L");

    Input::SetKey("return", true);
    run.Step();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"Jose L"});

    // Scripted typing replaces "Jose L" instead of adding to it, and ends the edit, so the
    // listener hears the new text.
    EXPECT_TRUE(ui().Type("NameEntry", "Ana"));
    EXPECT_EQ(ended.back(), "Ana");
    // Typed or set, the text keeps to the limit, cut between whole characters.
    EXPECT_TRUE(ui().Type("NameEntry", std::string(100000, 'x')));
    EXPECT_EQ(ended.back(), "xxxxxx");
    // Seven characters take 14 bytes and six take 12. A limit counted in bytes would keep just
    // three of them.
    field->SetText("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9");  // seven e-acute
    EXPECT_EQ(field->text, "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9");
}
