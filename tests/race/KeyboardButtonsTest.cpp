// Keys, gamepad buttons and axes holding the on-screen driving buttons.
#include "ui/UiTestScene.h"

#include "platform/core/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/KeyboardButtons.h"
#include "platform/ui/Text.h"
#include "race/DrivingKeys.h"

#include <map>

using namespace wl;
using namespace wl::test;

namespace {

// Feeds key, gamepad button and axis states into Input and checks which on-screen buttons
// KeyboardButtons holds or clicks in response. The fixture makes one button per name listed here,
// attaches a recorder to it, and loads the component with the tables from DrivingKeyHolds and
// DrivingKeyTaps. A test sets an input, runs a frame, then reads the button's pressed state and
// its running event counts. Switching the component off is the exception: its release is checked
// with no frame in between.
const char* const DrivingButtons[] = {"btnThrottle", "btnBrake", "btnLeft", "btnRight", "btnBoost", "btnHandbrake"};

class KeyboardButtonsTest : public UiScene {
protected:
    // The buttons stand in a row 150 apart, from btnThrottle at x = 0 to btnHandbrake at 750.
    // Recorders are attached before the first step, so they count from the start.
    void SetUp() override
    {
        UiScene::SetUp();
        float x = 0.f;
        for (const char* name : DrivingButtons) {
            buttons[name] = &MakeButton(name, {x, 0.f});
            events.try_emplace(name, *buttons[name]);  // built in place: it listens by address
            x += 150.f;
        }
        run.Build([&](Scene& s) {
            keys = &s.CreateGameObject("Controls").AddComponent<KeyboardButtons>();
            keys->holds = DrivingKeyHolds();
            keys->taps = DrivingKeyTaps();
        });
        run.Step();
    }
    // Feeds a key and runs a frame.
    void Key(const std::string& name, bool down)
    {
        // The state lasts until it is fed again: a key left down keeps its button held through
        // later steps.
        Input::SetKey(name, down);
        run.Step();
    }
    void Axis(const std::string& gamepadAxis, float value)
    {
        Input::SetGamepadAxis(gamepadAxis, value);
        run.Step();
    }
    // Asks the button itself, not the component. The name must be one made in SetUp, since
    // operator[] would add a null pointer for an unknown one and it would be dereferenced.
    bool Held(const char* name) { return buttons[name]->isPressed(); }

    std::map<std::string, Button*> buttons;
    // Map nodes keep their address when others are added, which the listening recorders depend on.
    std::map<std::string, ButtonEvents> events;
    KeyboardButtons* keys = nullptr;
};

}  // namespace

TEST_F(KeyboardButtonsTest, EachKeyHoldsItsButtonUntilReleased)
{
    const std::pair<const char*, const char*> cases[] = {
        {"w", "btnThrottle"}, {"up", "btnThrottle"},       {"s", "btnBrake"},          {"down", "btnBrake"},
        {"a", "btnLeft"},     {"left", "btnLeft"},         {"d", "btnRight"},          {"right", "btnRight"},
        {"left ctrl", "btnBoost"}, {"n", "btnBoost"},      {"gamepad b", "btnBoost"},  {"e", "btnHandbrake"},
        {"right ctrl", "btnHandbrake"}, {"gamepad right shoulder", "btnHandbrake"}, {"gamepad dpad left", "btnLeft"},
    };
    for (const auto& [key, button] : cases) {
        // Several keys share a button and the counts run on through the loop, so each case
        // measures from where it starts: "w" takes the btnThrottle downs from 0 to 1, then "up"
        // from 1 to 2.
        const int downs = events.at(button).downs, ups = events.at(button).ups;
        Key(key, true);
        EXPECT_TRUE(Held(button)) << key;
        EXPECT_EQ(events.at(button).downs, downs + 1) << key;
        for (const char* other : DrivingButtons) {
            if (std::string(other) != button) {
                EXPECT_FALSE(Held(other)) << key << " holds only " << button;
            }
        }
        run.Step(3);
        EXPECT_EQ(events.at(button).downs, downs + 1) << "one press per hold";
        Key(key, false);
        EXPECT_FALSE(Held(button)) << key;
        EXPECT_EQ(events.at(button).ups, ups + 1) << key;
    }
}

TEST_F(KeyboardButtonsTest, ButtonStaysHeldWhileAnyOfItsInputsIs)
{
    Key("w", true);
    Key("up", true);
    Axis("righttrigger", 1.f);
    Key("w", false);
    EXPECT_TRUE(Held("btnThrottle"));
    Key("up", false);
    EXPECT_TRUE(Held("btnThrottle")) << "the trigger still holds it";
    Axis("righttrigger", 0.f);
    EXPECT_FALSE(Held("btnThrottle"));
    // Three overlapping inputs make one press: the later two add no down, and the first two
    // releases add no up.
    EXPECT_EQ(events.at("btnThrottle").downs, 1);
    EXPECT_EQ(events.at("btnThrottle").ups, 1);
}

TEST_F(KeyboardButtonsTest, StickAndTriggersPressPastTheirThresholdWithoutFlicker)
{
    Axis("leftx", -0.6f);
    EXPECT_TRUE(Held("btnLeft"));
    EXPECT_FALSE(Held("btnRight"));
    Axis("leftx", -0.45f);  // inside the hysteresis band
    EXPECT_TRUE(Held("btnLeft"));
    Axis("leftx", -0.3f);
    EXPECT_FALSE(Held("btnLeft"));
    Axis("leftx", -0.45f);  // not far enough to press again
    EXPECT_FALSE(Held("btnLeft"));
    // The stick crosses from the left side to far right in one frame, without resting at the
    // centre.
    Axis("leftx", 0.9f);
    EXPECT_TRUE(Held("btnRight"));
    Axis("leftx", 0.f);
    Axis("lefttrigger", 0.7f);
    EXPECT_TRUE(Held("btnBrake"));
    Axis("lefttrigger", 0.f);
    EXPECT_FALSE(Held("btnBrake"));
}

// With every input at rest (nothing held, no key fed) the frame is skipped; an axis
// latched past its threshold must still see its 0 there, as a full frame would.
TEST_F(KeyboardButtonsTest, AnAxisBackAtRestUnlatchesWhileNothingIsHeld)
{
    buttons["btnLeft"]->gameObject().SetActive(false);
    run.Step();
    Axis("leftx", -0.6f);  // past the threshold, but the button can't be pressed
    ASSERT_FALSE(Held("btnLeft"));
    // If the latch outlived this frame, the −0.45 below would count as a press still being kept
    // and would hold the button.
    Axis("leftx", 0.f);
    buttons["btnLeft"]->gameObject().SetActive(true);
    run.Step();
    Axis("leftx", -0.45f);  // inside the hysteresis band: a fresh press needs 0.5
    EXPECT_FALSE(Held("btnLeft"));
    Axis("leftx", -0.6f);
    EXPECT_TRUE(Held("btnLeft"));
}

TEST_F(KeyboardButtonsTest, HiddenOrDisabledButtonIsLetGoAndPressedAgainWhenBack)
{
    Key("w", true);
    ASSERT_TRUE(Held("btnThrottle"));
    buttons["btnThrottle"]->gameObject().SetActive(false);
    run.Step();
    EXPECT_FALSE(Held("btnThrottle"));
    EXPECT_EQ(events.at("btnThrottle").ups, 1);
    buttons["btnThrottle"]->gameObject().SetActive(true);
    run.Step();
    EXPECT_TRUE(Held("btnThrottle")) << "the key still holds it";
    // Coming back counts as a new press, though the key never moved: one down from the key, one
    // from the button's return.
    EXPECT_EQ(events.at("btnThrottle").downs, 2);

    // An opacity group that turns interaction off lets it go as well.
    CanvasGroup* group = nullptr;
    // The group sits on the canvas object rather than on the button, so the button has to heed a
    // setting made above it.
    run.Build([&](Scene&) { group = &canvasObject->AddComponent<CanvasGroup>(); });
    group->interactable = false;
    run.Step();
    EXPECT_FALSE(Held("btnThrottle"));
    EXPECT_EQ(events.at("btnThrottle").ups, 2);
    group->interactable = true;
    run.Step();
    EXPECT_TRUE(Held("btnThrottle"));
    Key("w", false);
    EXPECT_FALSE(Held("btnThrottle"));
}

TEST_F(KeyboardButtonsTest, StartClicksPauseOrResumeWhicheverShows)
{
    Button& pause = MakeButton("BtnPause", {1000, 600});
    Button& resume = MakeButton("BtnResume", {600, 300});
    ButtonEvents paused(pause), resumed(resume);
    // Only one of the two buttons is active at a time, and the same tap must go to that one.
    resume.gameObject().SetActive(false);
    run.Step();
    Key("gamepad start", true);
    Key("gamepad start", false);
    EXPECT_EQ(paused.clicks, 1);
    pause.gameObject().SetActive(false);
    resume.gameObject().SetActive(true);
    Key("p", true);
    run.Step(5);  // one click per key press, however long it is held
    Key("p", false);
    EXPECT_EQ(resumed.clicks, 1);
    EXPECT_EQ(paused.clicks, 1);
}

TEST_F(KeyboardButtonsTest, TypingInAFieldDoesNotDrive)
{
    InputField* field = nullptr;
    run.Build([&](Scene&) {
        GameObject& go = Widget("Query", {300, 400}, {400, 80});
        go.AddComponent<Image>();
        field = &go.AddComponent<InputField>();
    });
    run.Step();
    Input::SetMousePosition(Center(*field));
    Input::SetMouseButton(0, true);
    run.Step();
    // The click is spread over two frames, press then release, and focus is checked before any key
    // is fed.
    Input::SetMouseButton(0, false);
    run.Step();
    ASSERT_TRUE(field->isFocused());
    Key("w", true);
    EXPECT_FALSE(Held("btnThrottle"));
    Key("w", false);
}

TEST_F(KeyboardButtonsTest, SwitchedOffItLetsGoAndScenesWithoutTheButtonsStayQuiet)
{
    Key("d", true);
    ASSERT_TRUE(Held("btnRight"));
    keys->SetEnabled(false);
    // No step runs after the switch-off, so the release must happen within SetEnabled itself.
    EXPECT_FALSE(Held("btnRight"));
    EXPECT_FALSE(keys->isHolding("btnRight"));
    keys->SetEnabled(true);
    run.Step();
    // "d" was never released, so the first frame after switching on presses the button again.
    EXPECT_TRUE(Held("btnRight"));
    Key("d", false);

    // A table naming buttons the scene does not have presses nothing and logs nothing.
    LogCapture log;
    // The table is replaced while the component is running, so the new entry must take effect
    // without a rebuild.
    keys->holds = {{"btnMissing", {"x"}, "", 0.5f}};
    Key("x", true);
    run.Step(3);
    EXPECT_TRUE(log.lines().empty());
    // A key that is down does not count as a hold when there is no button to press.
    EXPECT_FALSE(keys->isHolding("btnMissing"));
}
