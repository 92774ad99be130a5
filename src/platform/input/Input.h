#pragma once
#include "platform/core/Math.h"
#include "platform/input/PointerEvent.h"
#include "platform/input/Touch.h"

#include <string>
#include <string_view>
#include <vector>

namespace wl {

// The player's input (one per engine context), fed by the app's event pump or by a script
// through the setters below and read by components through the getters.
//
// Frames: what is fed between two frames (or during one) shows from the next
// scene frame on. GetKeyDown/GetKeyUp and the per-frame values (mouse movement,
// scroll, typed text) are true or non-zero in exactly that one frame; held state
// (GetKey, GetMouseButton) lasts until released. Edges are stamped with the frame
// number, so there is nothing to call at the start of a frame.
//
// Key names are lower case: "a".."z", "0".."9", "escape", "space", "return",
// "backspace", "tab", "left shift", "right shift", "left ctrl", "right ctrl",
// "left alt", "right alt", "up", "down", "left", "right", and gamepad buttons as
// "gamepad a", "gamepad b", "gamepad x", "gamepad y", "gamepad start",
// "gamepad back", "gamepad left shoulder", "gamepad right shoulder",
// "gamepad dpad up" / "down" / "left" / "right". Names are compared without case.
//
// Axes (GetAxis), raw values without smoothing:
//   "Horizontal"  left/a -1, right/d +1, gamepad left stick x
//   "Vertical"    down/s -1, up/w +1, gamepad left stick y (up positive)
//   "Drift"       left shift or gamepad x: 1
//   "Jump"        space or gamepad a: 1
//   "Throttle"    up/w or gamepad right trigger: 1;  "Brake": down/s or left trigger: 1
//   "Boost"       left ctrl or gamepad b: 1
//   "Mouse X", "Mouse Y"    mouse movement this frame x 0.1 per pixel (Mouse Y up positive)
//   "Mouse ScrollWheel"     wheel notches this frame x 0.1 (away from the player positive)
// A script can set any axis directly (SetAxis); that value replaces the bound
// input until ReleaseAxis. An axis name that is neither bound nor set reads 0 and
// writes one debug log line the first time.
class Input {
public:
    // Reading.
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    static bool anyKey();
    static bool anyKeyDown();

    // 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 mousePosition();        // screen pixels, origin top-left, y down
    static Vec2 mouseScrollDelta();     // notches this frame (y away from the player positive)

    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name) { return GetAxis(name); }

    static int touchCount();
    static Touch GetTouch(int index);   // 0 <= index < touchCount()
    static std::vector<Touch> touches();

    static std::string inputString();   // text typed this frame (UTF-8)
    // Whether any key or mouse button has been fed in this context, or an axis stands
    // off 0 (a gamepad's or a script's). Until then no key reads held and every set-up
    // axis reads 0.
    static bool keysOrAxesFed();
    static Vec2 screenSize();           // pixels

    // Feeding (event pump or script).
    static void SetKey(std::string_view name, bool down);
    static void SetMouseButton(int button, bool down);
    static void SetMousePosition(Vec2 position);
    static void AddMouseMotion(Vec2 deltaPixels);  // relative motion without a new position
    static void AddMouseScroll(Vec2 notches);
    static void SetTouch(int fingerId, TouchPhase phase, Vec2 position);
    static void SetGamepadAxis(std::string_view name, float value);  // "leftx", "lefty" (down +), "rightx", "righty", "lefttrigger", "righttrigger"; -1..1
    static void AddText(std::string_view utf8);
    static void SetScreenSize(Vec2 pixels);
    static void SetAxis(std::string_view name, float value);
    static void ReleaseAxis(std::string_view name);

    // Pointer events (left mouse button and fingers) fed since the last call, in
    // order. The UI system takes them each frame; the queue keeps at most the last
    // 256 when nobody takes them.
    static std::vector<PointerEvent> TakePointerEvents();
};

}  // namespace wl
