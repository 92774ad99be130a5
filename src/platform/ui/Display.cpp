#include "platform/ui/Display.h"

#include <algorithm>

namespace wl {

namespace {
float g_dpi = 0.f;  // 0: unknown
Display::Insets g_safeArea;
}  // namespace

float Display::dpi() { return g_dpi > 0.f ? g_dpi : BaselineDpi; }
bool Display::dpiKnown() { return g_dpi > 0.f; }
void Display::SetDpi(float dotsPerInch) { g_dpi = dotsPerInch > 0.f ? dotsPerInch : 0.f; }

Display::Insets Display::safeArea() { return g_safeArea; }

void Display::SetSafeArea(Insets insets)
{
    insets.left = std::max(insets.left, 0.f);
    insets.top = std::max(insets.top, 0.f);
    insets.right = std::max(insets.right, 0.f);
    insets.bottom = std::max(insets.bottom, 0.f);
    g_safeArea = insets;
}

void Display::Reset()
{
    g_dpi = 0.f;
    g_safeArea = {};
}

}  // namespace wl
