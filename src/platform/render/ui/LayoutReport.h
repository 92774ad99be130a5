#pragma once
#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <filesystem>
#include <string>
#include <vector>

namespace wl {

class Scene;

// The visible widgets of a scene as a player sees them on a screen of a given
// size: what the `layout` script command writes, so tests can check the layout
// rules (nothing off-screen, no overlapping controls, no text cut off, sizes in
// dp and sp) at any size without looking at pixels.
struct LayoutWidget {
    std::string name;
    std::string kind;         // button, dropdown, slider, input, text, image
    ScreenRect rect;          // px, y down
    std::string text;         // a label's text; a control's caption
    bool enabled = true;      // a control that takes input now
    bool interactive = false; // a control a pointer can use (takes pointers)
    bool ignoresSafeArea = false;
    std::string owner;        // the control a label or image belongs to, if any
    float fontSp = 0.f;       // text size in sp (dp of em) at the display's density
    float textWidth = 0.f;    // px, widest line as drawn
    float textHeight = 0.f;   // px, all lines
    ScreenRect textRect;      // px, where the lines are drawn (the ink box, may spill over rect)
    bool clipped = false;     // a mask above it hides part of it: rect and textRect are the parts shown
};

struct LayoutReport {
    Vec2 screen{0.f};         // px
    float dpi = 0.f;
    float pixelsPerDp = 1.f;  // at the display's density
    ScreenRect safeArea;      // px
    std::vector<LayoutWidget> widgets;
};

// Widgets drawn this frame with some alpha, minus those wholly hidden under an
// opaque panel drawn after them.
LayoutReport DescribeLayout(Scene& scene, Vec2 screenSize);
std::string LayoutJson(const LayoutReport& report);
// Writes DescribeLayout as JSON; false (with the reason) when the file can't be written.
bool WriteLayout(Scene& scene, Vec2 screenSize, const std::filesystem::path& file, std::string* error = nullptr);

// Width and height in px of a text as the widgets draw it in a rectangle
// (wrapped at spaces), from the same font files, without GL.
Vec2 MeasureText(const std::string& text, float pixelSize, bool bold, float wrapWidth);
// The same for a label drawn `width` px wide on a canvas of that scale.
Vec2 MeasureLabel(const Text& text, float width, float scale);

}  // namespace wl
