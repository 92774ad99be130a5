#include "platform/render/Screen.h"

#include <algorithm>

namespace wl {

namespace {
int g_width = 1280;
int g_height = 720;
bool g_fullScreen = false;
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
bool Screen::fullScreen() { return g_fullScreen; }

void Screen::SetSize(int width, int height)
{
    g_width = std::max(width, 1);
    g_height = std::max(height, 1);
}

void Screen::SetFullScreenFlag(bool value) { g_fullScreen = value; }

}  // namespace wl
