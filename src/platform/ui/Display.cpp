/*
 * Holds the display's density and safe-area insets per engine, for layout code to read. An unset
 * density reads as the baseline value.
 */
#include "platform/ui/Display.h"

#include "platform/core/Engine.h"

#include <algorithm>

namespace wl {

namespace {
struct DisplayState {
    float dpi = 0.f;  // 0: unknown
    Display::Insets safeArea;
};
DisplayState& S() { return Engine::Current().Get<DisplayState>(); }
}  // namespace

float Display::dpi() { return S().dpi > 0.f ? S().dpi : BaselineDpi; }
bool Display::dpiKnown() { return S().dpi > 0.f; }
// Zero or negative input resets the density to unknown.
void Display::SetDpi(float dotsPerInch) { S().dpi = dotsPerInch > 0.f ? dotsPerInch : 0.f; }

Display::Insets Display::safeArea() { return S().safeArea; }

void Display::SetSafeArea(Insets insets)
{
    // Negative insets become zero, so the safe area never extends past the screen.
    insets.left = std::max(insets.left, 0.f);
    insets.top = std::max(insets.top, 0.f);
    insets.right = std::max(insets.right, 0.f);
    insets.bottom = std::max(insets.bottom, 0.f);
    S().safeArea = insets;
}

}  // namespace wl
