#pragma once

namespace wl {

// What the widgets' layout needs to know about the physical display: its density
// (dots per inch, from SDL or --dpi) and the safe area, the part of the screen that
// no notch or rounded corner covers (--safe-area, in pixels from each edge).
// Process-wide, like the screen size.
class Display {
public:
    // One density-independent pixel (dp) is 1/160 inch: 160 dpi draws 1 px per dp.
    static constexpr float BaselineDpi = 160.f;

    struct Insets {
        float left = 0.f, top = 0.f, right = 0.f, bottom = 0.f;  // px
    };

    // The display's density; BaselineDpi while none is known.
    static float dpi();
    static bool dpiKnown();
    // A value of 0 or less forgets the density.
    static void SetDpi(float dotsPerInch);
    static float PixelsPerDp() { return dpi() / BaselineDpi; }

    static Insets safeArea();
    static void SetSafeArea(Insets insetsInPixels);
};

}  // namespace wl
