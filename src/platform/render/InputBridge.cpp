/*
 * Turns one SDL event into calls on the static Input model, choosing by event type and ignoring
 * types it has no case for. Mouse and finger positions both end up in drawable pixels, though the
 * mouse starts from window coordinates and fingers from fractions of the window. Keys and
 * controller buttons share one path, SetKey, and are told apart by name.
 */
#include "platform/render/InputBridge.h"

#include "platform/input/Input.h"
#include "platform/render/Screen.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>

namespace wl {

namespace {

// Window coordinates to drawable pixels (they differ on high-density screens).
Vec2 ToPixels(SDL_Window* window, int x, int y)
{
    int ww = 0, wh = 0;
    if (window) SDL_GetWindowSize(window, &ww, &wh);
    // Without a window or a usable size there is no ratio to apply, so the coordinates pass
    // through unscaled; this also avoids dividing by zero.
    if (ww <= 0 || wh <= 0) return Vec2(x, y);
    // For a window 800 wide with a drawable 1600 wide, x = 100 becomes 100 * 1600 / 800 = 200.
    return Vec2(static_cast<float>(x) * Screen::width() / ww, static_cast<float>(y) * Screen::height() / wh);
}

int MouseButton(uint8_t sdlButton)
{
    // SDL numbers the middle button before the right one, while Input gets right as 1 and middle
    // as 2, so the values can't simply be shifted down. Other buttons give -1, which FeedInput
    // drops.
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

std::string ControllerButtonName(uint8_t button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return "gamepad a";
    case SDL_CONTROLLER_BUTTON_B: return "gamepad b";
    case SDL_CONTROLLER_BUTTON_X: return "gamepad x";
    case SDL_CONTROLLER_BUTTON_Y: return "gamepad y";
    case SDL_CONTROLLER_BUTTON_START: return "gamepad start";
    case SDL_CONTROLLER_BUTTON_BACK: return "gamepad back";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "gamepad left shoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "gamepad right shoulder";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "gamepad dpad up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "gamepad dpad down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "gamepad dpad left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "gamepad dpad right";
    // An empty name tells FeedInput to ignore the button.
    default: return {};
    }
}

}  // namespace

void FeedInput(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Auto-repeat sends further key-down events while a key is held; only the real press and
        // release get through.
        if (!e.key.repeat) Input::SetKey(SDL_GetKeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
        break;
    case SDL_TEXTINPUT: Input::AddText(e.text.text); break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
            Input::SetMousePosition(ToPixels(SDL_GetWindowFromID(e.motion.windowID), e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID) {
            // The position goes in before the button, so a click is registered where it happened
            // even if no motion event came first.
            Input::SetMousePosition(ToPixels(SDL_GetWindowFromID(e.button.windowID), e.button.x, e.button.y));
            if (int b = MouseButton(e.button.button); b >= 0) Input::SetMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
        }
        break;
    case SDL_MOUSEWHEEL:
        if (e.wheel.which != SDL_TOUCH_MOUSEID) {
            // A flipped wheel reports both axes with the opposite sign, so multiplying by -1
            // brings them back to the usual direction.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
            Input::AddMouseScroll(Vec2(e.wheel.preciseX, e.wheel.preciseY) * flip);
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                 : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                          : TouchPhase::Moved;
        // SDL gives finger positions as 0..1 across the window, so 0.5 on a drawable 1920 wide is
        // pixel 960.
        const Vec2 pos(e.tfinger.x * Screen::width(), e.tfinger.y * Screen::height());
        Input::SetTouch(static_cast<int>(e.tfinger.fingerId), phase, pos);
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // Opened for good: SDL closes controllers when the subsystem shuts down.
        SDL_GameControllerOpen(e.cdevice.which);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (auto name = ControllerButtonName(e.cbutton.button); !name.empty())
            Input::SetKey(name, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION:
        // The axis name is null for an axis SDL doesn't know, and such motion is dropped. Raw
        // values run from -32768 to 32767, so the lowest one divides to just under -1 and needs
        // the clamp.
        if (const char* axis = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis)))
            Input::SetGamepadAxis(axis, std::clamp(static_cast<float>(e.caxis.value) / 32767.f, -1.f, 1.f));
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            Input::SetScreenSize(Vec2(Screen::width(), Screen::height()));
        break;
    default: break;
    }
}

}  // namespace wl
