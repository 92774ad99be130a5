#include "UiTestScene.h"

#include "platform/core/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

using namespace wl;
using namespace wl::test;

using PointerTest = UiScene;

// Throttle and steering are held with two fingers at once; each finger releases
// only its own button.
TEST_F(PointerTest, TwoFingersHoldTwoButtonsAtOnce)
{
    Button& throttle = MakeButton("BtnThrottle", {1100, 50});
    Button& left = MakeButton("BtnLeft", {50, 50});
    ButtonEvents t(throttle), l(left);
    run.Step();

    Finger(0, TouchPhase::Began, Center(throttle));
    Finger(1, TouchPhase::Began, Center(left));
    EXPECT_EQ(t.downs, 1);
    EXPECT_EQ(l.downs, 1);
    EXPECT_TRUE(throttle.isPressed());
    EXPECT_TRUE(left.isPressed());
    EXPECT_EQ(throttle.currentState(), SelectionState::Pressed);

    Finger(1, TouchPhase::Moved, Center(left) + Vec2(10.f, 0.f));
    Finger(1, TouchPhase::Ended, Center(left) + Vec2(10.f, 0.f));
    EXPECT_EQ(l.ups, 1);
    EXPECT_EQ(l.clicks, 1);
    EXPECT_EQ(t.ups, 0);
    EXPECT_TRUE(throttle.isPressed());

    // Sliding off the button before lifting: released, but not a click.
    Finger(0, TouchPhase::Moved, {640.f, 360.f});
    Finger(0, TouchPhase::Ended, {640.f, 360.f});
    EXPECT_EQ(t.ups, 1);
    EXPECT_EQ(t.clicks, 0);
    EXPECT_FALSE(throttle.isPressed());
}

TEST_F(PointerTest, TheMouseIsAPointerOfItsOwn)
{
    Button& button = MakeButton("Start", {100, 100});
    ButtonEvents e(button);
    run.Step();

    Input::SetMousePosition(Center(button));
    run.Step();
    EXPECT_EQ(button.currentState(), SelectionState::Highlighted);
    Input::SetMouseButton(0, true);
    Finger(0, TouchPhase::Began, Center(button));  // a finger on it too
    Input::SetMouseButton(0, false);
    run.Step();
    EXPECT_EQ(e.downs, 2);
    EXPECT_EQ(e.ups, 1);
    EXPECT_EQ(e.clicks, 1);
    EXPECT_TRUE(button.isPressed());  // the finger still holds it
}

TEST_F(PointerTest, DisabledOrHiddenButtonsTakeNoPress)
{
    Button& plain = MakeButton("Plain", {100, 100});
    Button& grouped = MakeButton("Grouped", {300, 100});
    Button& below = MakeButton("Below", {500, 100});
    Button& hidden = MakeButton("Hidden", {500, 100});  // drawn over "Below"
    ButtonEvents p(plain), g(grouped), b(below), h(hidden);
    plain.interactable = false;
    grouped.gameObject().AddComponent<CanvasGroup>().interactable = false;
    hidden.gameObject().SetActive(false);
    run.Step();

    for (Button* b : {&plain, &grouped, &hidden}) {
        Finger(0, TouchPhase::Began, Center(*b));
        Finger(0, TouchPhase::Ended, Center(*b));
    }
    EXPECT_EQ(p.downs + p.clicks + g.downs + g.clicks + h.downs + h.clicks, 0);
    EXPECT_EQ(b.clicks, 1);  // a hidden widget lets the pointer reach what is below it
    EXPECT_EQ(plain.currentState(), SelectionState::Disabled);
    EXPECT_EQ(grouped.currentState(), SelectionState::Disabled);

    // Scripted clicks obey the same rules.
    LogCapture log;
    EXPECT_FALSE(ui().Click("Plain"));
    EXPECT_FALSE(ui().Click("Hidden"));
    EXPECT_FALSE(ui().Click("Nowhere"));
    EXPECT_TRUE(log.Contains("'Plain' is not interactable"));
    EXPECT_TRUE(log.Contains("no active button named 'Nowhere'"));
    EXPECT_EQ(p.clicks + h.clicks, 0);

    plain.interactable = true;
    EXPECT_TRUE(ui().Click("Plain"));
    EXPECT_EQ(p.downs, 1);
    EXPECT_EQ(p.ups, 1);
    EXPECT_EQ(p.clicks, 1);
}

TEST_F(PointerTest, TopmostTargetTakesThePointer)
{
    Button& back = MakeButton("Back", {100, 100});
    Button& front = MakeButton("Front", {100, 100});  // later sibling: drawn on top
    Button* overlay = nullptr;
    Text* label = nullptr;
    run.Build([&](Scene& s) {
        GameObject& top = s.CreateGameObject("PauseCanvas");
        top.AddComponent<Canvas>().sortingOrder = 5;  // created last but sorted, not by creation
        GameObject& b = Widget("Resume", {100, 100}, {100, 100}, &top);
        b.AddComponent<Image>();
        overlay = &b.AddComponent<Button>();
        // A label over the front button; a click on it reaches the button it sits on.
        GameObject& l = Widget("Caption", {0, 0}, {100, 100}, &front.gameObject());
        label = &l.AddComponent<Text>();
        label->raycastTarget = true;
    });
    canvasObject->GetComponent<Canvas>()->sortingOrder = 1;
    ButtonEvents bk(back), fr(front), ov(*overlay);
    run.Step();

    const Vec2 at = Center(back);
    EXPECT_EQ(ui().Raycast(at, {1280, 720})->gameObject().name, "Resume");
    Finger(0, TouchPhase::Began, at);
    Finger(0, TouchPhase::Ended, at);
    EXPECT_EQ(ov.clicks, 1);

    // A group that lets raycasts through uncovers what is below it.
    overlay->gameObject().transform().parent()->gameObject().AddComponent<CanvasGroup>().blocksRaycasts = false;
    EXPECT_EQ(ui().Raycast(at, {1280, 720}), label);
    Finger(0, TouchPhase::Began, at);
    Finger(0, TouchPhase::Ended, at);
    EXPECT_EQ(fr.clicks, 1);
    EXPECT_EQ(bk.clicks, 0);

    // Draw order lists back to front: default canvas first, then the sorted one.
    const std::vector<Graphic*> order = ui().DrawOrder();
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order.front()->name(), "Back");
    EXPECT_EQ(order.back()->name(), "Resume");
}

// A driving button hidden while a finger holds it (the overlay goes away at game
// over or pause) is released, so the car does not keep a stuck control.
TEST_F(PointerTest, HidingAHeldButtonReleasesIt)
{
    GameObject* overlay = nullptr;
    run.Build([&](Scene&) { overlay = &Widget("CarUI", {0, 0}, {1280, 720}); });
    Button& throttle = MakeButton("BtnThrottle", {1100, 50}, {100, 100}, overlay);
    ButtonEvents t(throttle);
    run.Step();

    Finger(3, TouchPhase::Began, Center(throttle));
    EXPECT_EQ(t.downs, 1);
    overlay->SetActive(false);
    run.Step();
    EXPECT_EQ(t.ups, 1);
    EXPECT_FALSE(throttle.isPressed());
    Finger(3, TouchPhase::Ended, Center(throttle));
    EXPECT_EQ(t.ups, 1);  // the late lift changes nothing
    EXPECT_EQ(t.clicks, 0);

    // Scripted press and release, as the desktop keys drive the on-screen buttons.
    overlay->SetActive(true);
    EXPECT_TRUE(ui().PressDown("BtnThrottle"));
    EXPECT_TRUE(throttle.isPressed());
    throttle.gameObject().SetActive(false);  // scripted holds are released the same way
    run.Step();
    EXPECT_EQ(t.ups, 2);
    throttle.gameObject().SetActive(true);
    EXPECT_TRUE(ui().PressUp("BtnThrottle"));  // the script's own release finds nothing held
    EXPECT_EQ(t.ups, 2);
    EXPECT_TRUE(ui().PressDown("BtnThrottle"));
    EXPECT_TRUE(throttle.isPressed());
    EXPECT_TRUE(ui().PressUp("BtnThrottle"));
    EXPECT_FALSE(throttle.isPressed());
    EXPECT_EQ(t.downs, 3);
    EXPECT_EQ(t.ups, 3);
    LogCapture log;
    EXPECT_FALSE(ui().PressUp("BtnThrottle"));
    EXPECT_TRUE(log.Contains("is not held"));
}

TEST_F(PointerTest, AThrowingListenerIsLoggedAndOthersStillRun)
{
    Button& button = MakeButton("Restart", {100, 100});
    int ups = 0;
    button.onPointerDown.AddListener([] { throw std::runtime_error("boom"); });
    button.onPointerUp.AddListener([&] { ++ups; });
    run.Step();

    LogCapture log;
    Finger(0, TouchPhase::Began, Center(button));
    Finger(0, TouchPhase::Ended, Center(button));
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_EQ(ups, 1);
}
