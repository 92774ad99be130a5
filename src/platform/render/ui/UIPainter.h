#pragma once
#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <string_view>
#include <vector>

struct ImDrawList;
struct ImFont;

namespace wl {

class Dropdown;
class Image;
class Slider;
class UIFonts;

// Draws widgets into a Dear ImGui draw list, in screen pixels (y down). Colours
// come in already multiplied (fades, opacity groups, selection tints); `scale` is
// the canvas's screen pixels per reference pixel, for corner radii, borders and
// font sizes.
class UIPainter {
public:
    // Text as the em size of DejaVu Sans: ImGui sizes fonts by line height, which
    // for this face is 1.164 em.
    static constexpr float LineHeightPerEm = 1.164f;
    static float PixelSize(int fontSize, float scale) { return static_cast<float>(fontSize) * scale * LineHeightPerEm; }

    UIPainter(ImDrawList& list, const UIFonts& fonts);

    void DrawImage(const Image& image, const ScreenRect& rect, float scale, Vec4 color);
    void DrawText(const Text& text, const ScreenRect& rect, float scale, Vec4 color);
    // The chevron at the right end of a closed dropdown.
    void DrawDropdownArrow(const ScreenRect& rect, float scale, Vec4 color);
    // The open option list, over everything; `pointer` is the mouse position (rows
    // under it are highlighted).
    void DrawDropdownList(const Dropdown& dropdown, const ScreenRect& rect, float scale, Vec4 face, Vec4 textColor,
                          int fontSize, Vec2 pointer);
    // A bar for a slider that has no fill image of its own.
    void DrawSliderBar(const ScreenRect& rect, float scale, float normalizedValue, bool withTrack, float alpha);
    // The text caret of a focused field, after the last character of `text`.
    void DrawCaret(const Text& text, const ScreenRect& rect, float scale, Vec4 color);

    // Lines of a text broken to fit a width, at a pixel size.
    struct Line {
        std::string_view text;
        float width = 0.f;  // px
    };
    struct Layout {
        std::vector<Line> lines;
        float lineHeight = 0.f;  // px
        float top = 0.f;         // px, y of the first line
        std::vector<float> left; // px, x of each line
    };
    static Layout LayOut(const ImFont& font, float pixelSize, std::string_view text, TextAnchor alignment,
                         const ScreenRect& rect);

private:
    void Shape(std::string_view sprite, const ScreenRect& rect, float scale, Vec4 color);

    ImDrawList& list_;
    const UIFonts& fonts_;
};

}  // namespace wl
