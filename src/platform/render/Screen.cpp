/*
 * Keeps the screen's size, full-screen flag and seen flag in one state object fetched from the
 * current Engine on each call, so getters and setters share the same values.
 */
#include "platform/render/Screen.h"

#include "platform/core/Engine.h"

#include <algorithm>

namespace wl {

namespace {
struct ScreenState {
    int width = 1280;   // px
    int height = 720;   // px
    bool fullScreen = false;
    bool seen = true;
};
ScreenState& S() { return Engine::Current().Get<ScreenState>(); }
}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
bool Screen::fullScreen() { return S().fullScreen; }

void Screen::SetSize(int width, int height)
{
    // At least 1 px each way, so aspect() never divides by zero: SetSize(0, 720) stores 1x720.
    S().width = std::max(width, 1);
    S().height = std::max(height, 1);
}

void Screen::SetFullScreenFlag(bool value) { S().fullScreen = value; }

bool Screen::seen() { return S().seen; }

void Screen::SetSeen(bool seen) { S().seen = seen; }

}  // namespace wl
