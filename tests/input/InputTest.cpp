/*
 * Checks how raw input calls turn into what game code reads. Key, mouse button and touch changes
 * are collected and become visible at the next frame, so these tests set something, step the
 * runner and then query. Gamepad axes, scripted axes and pointer events are read back without a
 * step. Input is static state shared by the tests, and the fixture runs one frame before each
 * body.
 */
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace wl;
using namespace wl::test;

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        run.Step();
    }
    SceneRunner run;
};

}  // namespace

TEST_F(InputTest, KeyDownAndUpLastExactlyOneFrame)
{
    Input::SetKey("Escape", true);
    EXPECT_FALSE(Input::GetKeyDown("escape"));  // shows from the next frame
    run.Step();
    EXPECT_TRUE(Input::GetKeyDown("escape"));
    EXPECT_TRUE(Input::GetKey("ESCAPE"));
    EXPECT_TRUE(Input::anyKeyDown());
    run.Step();
    EXPECT_FALSE(Input::GetKeyDown("escape"));
    EXPECT_TRUE(Input::GetKey("escape"));

    Input::SetKey("escape", true);  // a repeat while held is no new press
    run.Step();
    EXPECT_FALSE(Input::GetKeyDown("escape"));

    Input::SetKey("escape", false);
    // A release waits for the next frame just as a press does, so the key still reads as held
    // here.
    EXPECT_TRUE(Input::GetKey("escape"));
    run.Step();
    EXPECT_TRUE(Input::GetKeyUp("escape"));
    EXPECT_FALSE(Input::GetKey("escape"));
    run.Step();
    EXPECT_FALSE(Input::GetKeyUp("escape"));

    // Pressed and released between two frames: the press is not lost.
    Input::SetKey("c", true);
    // Both edges land in the same frame: down and up are reported together, though the key no
    // longer counts as held.
    Input::SetKey("c", false);
    run.Step();
    EXPECT_TRUE(Input::GetKeyDown("c"));
    EXPECT_TRUE(Input::GetKeyUp("c"));
    EXPECT_FALSE(Input::GetKey("c"));
}

TEST_F(InputTest, AxesReadTheirKeysGamepadAndScript)
{
    struct Case {
        const char* key;
        const char* axis;
        float value;
    } cases[] = {
        {"left shift", "Drift", 1.f}, {"gamepad x", "Drift", 1.f}, {"space", "Jump", 1.f},
        {"left", "Horizontal", -1.f}, {"d", "Horizontal", 1.f},     {"down", "Vertical", -1.f},
    };
    // Each key is released and a frame run before the next case, because two cases share the Drift
    // axis and each expects it to start at 0.
    for (const Case& c : cases) {
        EXPECT_EQ(Input::GetAxis(c.axis), 0.f) << c.axis;
        Input::SetKey(c.key, true);
        run.Step();
        EXPECT_EQ(Input::GetAxis(c.axis), c.value) << c.key;
        Input::SetKey(c.key, false);
        run.Step();
    }

    // Both directions held cancel; a stick pushed further wins over the keys.
    Input::SetKey("left", true);
    Input::SetKey("right", true);
    run.Step();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);
    Input::SetGamepadAxis("leftx", 0.6f);
    // The keys cancel to 0, so the stick's 0.6 is the larger push.
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.6f);
    Input::SetGamepadAxis("lefty", 0.5f);  // stick pulled down
    // The raw stick value is positive when pulled down while the axis is positive upwards, so the
    // sign flips.
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -0.5f);

    // A scripted value replaces the bound input until released.
    Input::SetAxis("Drift", 1.f);
    EXPECT_EQ(Input::GetAxis("Drift"), 1.f);
    Input::ReleaseAxis("Drift");
    EXPECT_EQ(Input::GetAxis("Drift"), 0.f);

    // An unknown axis reads as 0 and is reported once: two reads leave a single line in the log.
    LogCapture log;
    EXPECT_EQ(Input::GetAxis("Nitro"), 0.f);
    EXPECT_EQ(Input::GetAxis("Nitro"), 0.f);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.Contains("'Nitro' is not set up"));
}

TEST_F(InputTest, MouseMovementAndButtonsArePerFrame)
{
    // This first frame fixes the starting point, so the movement below is measured from (100,
    // 100).
    Input::SetMousePosition({100.f, 100.f});
    run.Step();
    Input::SetMousePosition({130.f, 90.f});
    Input::SetMousePosition({150.f, 80.f});
    Input::SetMouseButton(2, true);
    run.Step();
    // Both moves in the frame add up, from x = 100 to 150, and are scaled by 0.1: 50 px gives 5.
    // Screen y grows downwards, so going from 100 to 80 counts as +2.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 5.f);  // 50 px right
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 2.f);  // 20 px up
    EXPECT_TRUE(Input::GetMouseButtonDown(2));
    EXPECT_TRUE(Input::GetMouseButton(2));
    EXPECT_FALSE(Input::GetMouseButton(0));
    run.Step();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.f);
    EXPECT_TRUE(Input::GetMouseButton(2));

    Input::AddMouseScroll({0.f, 2.f});
    run.Step();
    // Scroll uses the same scale of 0.1: 2 notches give 0.2.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
}

TEST_F(InputTest, TouchesAndTheLeftButtonBecomePointerEvents)
{
    // Empties the queue, so events left from earlier do not upset the count below.
    Input::TakePointerEvents();
    Input::SetScreenSize({1920.f, 1080.f});
    Input::SetTouch(4, TouchPhase::Began, {10.f, 20.f});
    Input::SetTouch(4, TouchPhase::Moved, {15.f, 20.f});
    Input::SetTouch(4, TouchPhase::Ended, {15.f, 20.f});
    Input::SetMousePosition({300.f, 200.f});
    Input::SetMouseButton(0, true);
    Input::SetMouseButton(1, true);  // only the left button is a pointer

    const std::vector<PointerEvent> events = Input::TakePointerEvents();
    // Three from the finger, one from the mouse move and one from the left button; the other
    // button adds none.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].pointerId, 4);
    EXPECT_EQ(events[0].phase, PointerPhase::Down);
    EXPECT_EQ(events[1].phase, PointerPhase::Move);
    EXPECT_EQ(events[2].phase, PointerPhase::Up);
    EXPECT_EQ(events[4].pointerId, PointerEvent::MousePointerId);
    EXPECT_EQ(events[4].phase, PointerPhase::Down);
    EXPECT_EQ(events[4].position, Vec2(300.f, 200.f));
    EXPECT_EQ(events[4].screenSize, Vec2(1920.f, 1080.f));
    // Taking the events also removes them, so each is delivered once.
    EXPECT_TRUE(Input::TakePointerEvents().empty());

    // Touch phases as a frame sees them. Finger 4's tap shows as ended for one frame.
    run.Step();
    // Taking the pointer events did not consume the touch: the frame's touch list is kept apart
    // from that queue.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Input::SetTouch(7, TouchPhase::Began, {1.f, 1.f});
    run.Step();
    // Finger 4 has dropped out after its one ended frame, so finger 7 is alone at index 0.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    run.Step();
    // A finger that sends nothing during a frame stays in the list as stationary.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::SetTouch(7, TouchPhase::Ended, {1.f, 1.f});
    run.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    run.Step();
    EXPECT_EQ(Input::touchCount(), 0);
}
