/*
 * Draws pictures, plates, text, carets, dropdown lists and slider bars by appending shapes to an
 * ImGui draw list. The list paints in the order it is filled, so shadows go in before faces, and
 * faces before rims and text. The caller's alpha is multiplied into the layers so that they fade
 * together. LayOut breaks and aligns lines for DrawText, DrawCaret and the dropdown rows; their
 * fonts come from UIFonts::Get, so text appears only after a Bake. Each clip rectangle pushed is
 * popped within the same call.
 */
#include "platform/render/ui/UIPainter.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Texture.h"
#include "platform/render/ui/UIFonts.h"
#include "platform/render/ui/UISprites.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>

namespace wl {

namespace {

// About half of one step of an 8-bit alpha (1/255 is 0.0039); at or below it the drawing calls
// return early.
constexpr float MinVisibleAlpha = 0.002f;
const Vec4 Accent{1.00f, 0.55f, 0.10f, 1.f};

ImU32 U32(Vec4 c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, math::Clamp01(c.a))); }
ImU32 Black(float alpha) { return U32({0.f, 0.f, 0.f, alpha}); }
ImU32 White(float alpha) { return U32({1.f, 1.f, 1.f, alpha}); }

ImVec2 Min(const ScreenRect& r) { return {r.x, r.y}; }
ImVec2 Max(const ScreenRect& r) { return {r.xMax(), r.yMax()}; }

Vec4 Lighter(Vec4 c, float amount) { return {c.r + (1.f - c.r) * amount, c.g + (1.f - c.g) * amount, c.b + (1.f - c.b) * amount, c.a}; }

ImTextureID TextureId(Texture& texture)
{
    // The handle is widened to pointer size first, since ImGui's texture id is a pointer here.
    return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture.nativeHandle()));
}

// Where a picture of the given aspect sits inside a rectangle, as large as fits.
ScreenRect Fit(const ScreenRect& rect, float pictureAspect)
{
    // An empty rectangle or a zero aspect would lead to a division by zero below, so the rectangle
    // is returned as it is.
    if (pictureAspect <= 0.f || rect.width <= 0.f || rect.height <= 0.f) return rect;
    ScreenRect out = rect;
    // A rectangle wider than the picture keeps its height and centres across; otherwise it keeps
    // its width and centres down. In 200 x 100, aspect 1 gives 100 x 100 shifted 50 px right, and
    // aspect 4 gives 200 x 50 shifted 25 px down.
    if (rect.width / rect.height > pictureAspect) {
        out.width = rect.height * pictureAspect;
        out.x = rect.x + (rect.width - out.width) * 0.5f;
    } else {
        out.height = rect.width / pictureAspect;
        out.y = rect.y + (rect.height - out.height) * 0.5f;
    }
    return out;
}

void WarnUnknownSprite(const std::string& sprite)
{
    // Kept between calls so that a name is logged once, not on every frame that draws it.
    static std::set<std::string> warned;
    if (warned.insert(sprite).second)
        Log::Warning("UI: no sprite registered as '" + sprite + "'; drawn as a plain rectangle");
}

// Weighted brightness, with green counting most. The accent orange gives about 0.63 and counts as
// light; a mid grey of 0.5 does not.
bool IsLight(Vec4 c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b > 0.6f; }

}  // namespace

UIPainter::UIPainter(ImDrawList& list, const UIFonts& fonts) : list_(list), fonts_(fonts) {}

void UIPainter::DrawImage(const Image& image, const ScreenRect& rect, float scale, Vec4 color)
{
    if (color.a <= MinVisibleAlpha || rect.width <= 0.f || rect.height <= 0.f) return;
    // fillAmount matters only for the Filled type; other images are drawn whole whatever it holds.
    const float fill = image.type == Image::Type::Filled ? math::Clamp01(image.fillAmount) : 1.f;
    if (fill <= 0.f) return;
    const bool clipped = fill < 1.f;
    // A partial fill cuts the finished picture instead of shrinking it, so nothing is squeezed:
    // 0.25 of a 200 px image shows its left 50 px. The last argument intersects with the current
    // clip, so a mask already pushed still applies.
    if (clipped) list_.PushClipRect(Min(rect), ImVec2(rect.x + rect.width * fill, rect.yMax()), true);

    std::shared_ptr<Texture> texture = image.sprite.empty() ? nullptr : UISprites::Find(image.sprite);
    const uint32_t handle = texture ? texture->nativeHandle() : 0;
    if (handle) {
        const float aspect = texture->height() > 0 ? static_cast<float>(texture->width()) / texture->height() : 1.f;
        const ScreenRect at = image.preserveAspect ? Fit(rect, aspect) : rect;
        // The top edge takes v = 1 and the bottom v = 0, which turns a texture stored bottom row
        // first the right way up.
        list_.AddImage(TextureId(*texture), Min(at), Max(at), ImVec2(0.f, 1.f), ImVec2(1.f, 0.f), U32(color));
    } else if (UISprites::IsShape(image.sprite)) {
        Shape(image.sprite, rect, scale, color);
    } else {
        // An empty sprite name is a plain rectangle on purpose, and a texture that exists but has
        // no handle yet is drawn as one too; neither is logged.
        if (!image.sprite.empty() && !texture) WarnUnknownSprite(image.sprite);
        list_.AddRectFilled(Min(rect), Max(rect), U32(color));
    }

    if (clipped) list_.PopClipRect();
}

// Draws the built-in sprites from primitives: "circle" and "panel" return early, and any other
// name that reaches this point becomes a raised plate, with "banner" changing its proportions.
void UIPainter::Shape(std::string_view sprite, const ScreenRect& rect, float scale, Vec4 color)
{
    const float a = color.a;
    const float shortSide = std::min(rect.width, rect.height);
    const ImVec2 lo = Min(rect), hi = Max(rect);
    if (sprite == "circle") {
        // Sides less than 1 px apart count as equal, so rounding in the layout does not lose the
        // true circle. Anything longer becomes a pill, without shadow or rim.
        if (std::fabs(rect.width - rect.height) < 1.f) {
            const ImVec2 c(rect.center().x, rect.center().y);
            list_.AddCircleFilled(ImVec2(c.x, c.y + 3.f * scale), shortSide * 0.5f, Black(0.25f * a));
            list_.AddCircleFilled(c, shortSide * 0.5f, U32(color));
            // A stroke is centred on its path, so pulling the radius in by half of the 1.5 * scale
            // width puts its outer edge on the disc's edge. The 0 lets ImGui choose the segment
            // count.
            list_.AddCircle(c, shortSide * 0.5f - 0.75f * scale, U32(Lighter(color, 0.35f) * Vec4(1, 1, 1, 0.5f)), 0,
                            std::max(1.f, 1.5f * scale));
        } else {
            list_.AddRectFilled(lo, hi, U32(color), shortSide * 0.5f);
        }
        return;
    }
    if (sprite == "panel") {
        // The radius stops at half the short side, where the ends are already half circles: a
        // panel 20 px high at scale 1 gets 10, not 14.
        const float r = std::min(14.f * scale, shortSide * 0.5f);
        list_.AddRectFilled(lo, hi, U32(color), r);
        list_.AddRect(lo, hi, White(0.08f * a), r, 0, std::max(1.f, scale));
        return;
    }
    // Buttons and banners: a soft drop shadow, the face, a sheen on the upper half
    // and a light rim, so they read as raised plates over the race.
    const bool banner = sprite == "banner";
    // A button's corners grow with its short side up to a limit: at scale 1, 60 px gives 13.2,
    // while 200 px would give 44 and is held to 28. Banners have no limit.
    const float r = banner ? shortSide * 0.16f : std::min(shortSide * 0.22f, 28.f * scale);
    const float drop = (banner ? 5.f : 3.f) * scale;
    list_.AddRectFilled(ImVec2(lo.x, lo.y + drop), ImVec2(hi.x, hi.y + drop), Black((banner ? 0.35f : 0.28f) * a), r);
    list_.AddRectFilled(lo, hi, U32(color), r);
    // The sheen fades downwards in a few layers, brightest at the top edge.
    for (int layer = 1; layer <= 4; ++layer)
        list_.AddRectFilled(lo, ImVec2(hi.x, lo.y + rect.height * 0.14f * static_cast<float>(layer)), White(0.025f * a), r,
                            ImDrawFlags_RoundCornersTop);
    const float rim = std::max(1.f, (banner ? 2.f : 1.5f) * scale);
    Vec4 rimColor = Lighter(color, 0.4f);
    rimColor.a = (banner ? 0.45f : 0.35f) * a;
    // Inset by half the stroke so that the rim stays inside the plate and does not widen it.
    list_.AddRect(ImVec2(lo.x + rim * 0.5f, lo.y + rim * 0.5f), ImVec2(hi.x - rim * 0.5f, hi.y - rim * 0.5f),
                  U32(rimColor), r, 0, rim);
}

// Splits text into lines and places them in the rectangle, without drawing. The result has at
// least one line, even for empty text, and left holds one x for each line at the same index. The
// block is not cut to the rectangle's height, so long text spills over.
UIPainter::Layout UIPainter::LayOut(const ImFont& font, float pixelSize, std::string_view text, TextAnchor alignment,
                                    const ScreenRect& rect)
{
    Layout out;
    // Lines sit exactly one font size apart, with no extra leading.
    out.lineHeight = pixelSize;
    const float maxWidth = rect.width;
    auto widthOf = [&](std::string_view s) {
        // An empty view may have a null pointer, as the one DrawCaret passes does, and ImGui reads
        // a null end as "measure up to the terminator". The limits given switch off ImGui's own
        // wrapping.
        return s.empty() ? 0.f : font.CalcTextSizeA(pixelSize, FLT_MAX, 0.f, s.data(), s.data() + s.size()).x;
    };
    // Trailing spaces are dropped before measuring, so centred and right-aligned lines are placed
    // by their visible characters.
    auto trimEnd = [](std::string_view s) {
        while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
        return s;
    };

    // Paragraphs at newlines; within one, words go on a line while they fit. A word
    // wider than the rectangle gets a line of its own and overflows it.
    size_t start = 0;
    // The test is <= so that a final newline still yields an empty last line: "a\n" gives two
    // lines, and empty text gives one.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view paragraph = text.substr(start, end - start);
        // Text with CRLF line ends would otherwise keep a carriage return at the end of each line.
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        size_t lineStart = 0;
        size_t lineEnd = 0;  // end of the last word that fits
        size_t pos = 0;
        while (pos < paragraph.size()) {
            size_t wordEnd = paragraph.find(' ', pos);
            if (wordEnd == std::string_view::npos) wordEnd = paragraph.size();
            const std::string_view candidate = paragraph.substr(lineStart, wordEnd - lineStart);
            // Breaks before the word that no longer fits, but not before the first word of a line.
            // With words of 20 px, spaces of 5 and a width of 50, "aa bb cc" grows to 45, then 70,
            // so "aa bb" is stored and "cc" starts the next line. A width of 0 or less turns
            // wrapping off.
            if (maxWidth > 0.f && lineEnd > lineStart && widthOf(trimEnd(candidate)) > maxWidth) {
                const std::string_view line = trimEnd(paragraph.substr(lineStart, lineEnd - lineStart));
                out.lines.push_back({line, widthOf(line)});
                lineStart = pos;
            }
            lineEnd = wordEnd;
            pos = wordEnd;
            while (pos < paragraph.size() && paragraph[pos] == ' ') ++pos;
        }
        // Also runs for an empty paragraph, so a blank line keeps its height.
        const std::string_view last = trimEnd(paragraph.substr(lineStart));
        out.lines.push_back({last, widthOf(last)});
        if (end == text.size()) break;
        start = end + 1;
    }

    const float total = out.lineHeight * static_cast<float>(out.lines.size());
    switch (alignment) {
    case TextAnchor::UpperLeft:
    case TextAnchor::UpperCenter:
    case TextAnchor::UpperRight: out.top = rect.y; break;
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
    // Three lines of 20 px in a height of 100 start 20 px down. A block taller than the rectangle
    // gives a negative offset and spills equally above and below.
    case TextAnchor::MiddleRight: out.top = rect.y + (rect.height - total) * 0.5f; break;
    case TextAnchor::LowerLeft:
    case TextAnchor::LowerCenter:
    case TextAnchor::LowerRight: out.top = rect.yMax() - total; break;
    }
    for (const Line& line : out.lines) {
        float x = rect.x;
        switch (alignment) {
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter: x = rect.x + (rect.width - line.width) * 0.5f; break;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight: x = rect.xMax() - line.width; break;
        default: break;
        }
        out.left.push_back(x);
    }
    return out;
}

void UIPainter::DrawText(const Text& text, const ScreenRect& rect, float scale, Vec4 color)
{
    if (text.text.empty() || color.a <= MinVisibleAlpha) return;
    const float px = PixelSize(text.fontSize, scale);
    if (px < 1.f) return;
    ImFont* font = fonts_.Get(text.bold, px);
    // Get returns null until the first Bake, and then the text is skipped for this frame.
    if (!font) return;
    const Layout layout = LayOut(*font, px, text.text, text.alignment, rect);
    // Light text gets a soft shadow so it reads over a bright sky or track.
    const bool shadow = IsLight(color) && px >= 12.f;
    // The shadow drops by 5% of the size in whole pixels, at least 1: 12 px text gets 1, 40 px
    // text gets 2.
    const float offset = std::max(1.f, std::round(px * 0.05f));
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const Line& line = layout.lines[i];
        if (line.text.empty()) continue;
        // Whole pixel positions keep the glyphs from being smeared across two pixels.
        const ImVec2 at(std::round(layout.left[i]), std::round(layout.top + layout.lineHeight * static_cast<float>(i)));
        const char* begin = line.text.data();
        const char* end = begin + line.text.size();
        if (shadow) list_.AddText(font, px, ImVec2(at.x, at.y + offset), Black(0.45f * color.a), begin, end);
        list_.AddText(font, px, at, U32(color), begin, end);
    }
}

// Runs the same layout as DrawText, so the caret follows the last line wherever wrapping and
// alignment put it. With empty text it stands where the first character would be aligned.
void UIPainter::DrawCaret(const Text& text, const ScreenRect& rect, float scale, Vec4 color)
{
    // Blinks about twice a second, on real time so it blinks while the game is paused.
    if (std::fmod(Time::realtimeSinceStartup(), 1.06) >= 0.53) return;
    const float px = PixelSize(text.fontSize, scale);
    ImFont* font = fonts_.Get(text.bold, px);
    if (!font || px < 1.f) return;
    const Layout layout = LayOut(*font, px, text.text.empty() ? std::string_view{} : std::string_view(text.text),
                                 text.alignment, rect);
    // Cannot wrap below zero, because LayOut returns at least one line.
    const size_t last = layout.lines.size() - 1;
    const float x = layout.left[last] + layout.lines[last].width + std::max(1.f, px * 0.04f);
    const float y = layout.top + layout.lineHeight * static_cast<float>(last);
    list_.AddLine(ImVec2(x, y + px * 0.1f), ImVec2(x, y + px * 0.9f), U32(color), std::max(1.5f, px * 0.06f));
}

void UIPainter::DrawDropdownArrow(const ScreenRect& rect, float scale, Vec4 color)
{
    if (color.a <= MinVisibleAlpha) return;
    const float s = std::min(rect.height * 0.14f, 11.f * scale);
    // The arrow's centre keeps a distance from the right edge that grows with the height: at scale
    // 1, a control 50 px high has it 20 px in, with a half width of 7.
    const float cx = rect.xMax() - std::max(rect.height * 0.4f, 16.f * scale);
    const float cy = rect.center().y;
    list_.AddTriangleFilled(ImVec2(cx - s, cy - s * 0.5f), ImVec2(cx + s, cy - s * 0.5f), ImVec2(cx, cy + s * 0.6f),
                            U32(color));
}

void UIPainter::DrawDropdownList(const Dropdown& dropdown, const ScreenRect& rect, float scale, Vec4 face,
                                 Vec4 textColor, int fontSize, Vec2 pointer)
{
    const int count = static_cast<int>(dropdown.options.size());
    if (count == 0 || face.a <= MinVisibleAlpha) return;
    // The backdrop spans from the first row's top left to the last row's bottom right, so it
    // relies on OptionRect placing the rows in order.
    const ScreenRect first = dropdown.OptionRect(0, rect);
    const ScreenRect last = dropdown.OptionRect(count - 1, rect);
    const ImVec2 lo(first.x, first.y), hi(last.xMax(), last.yMax());
    const float r = 10.f * scale;
    const float a = face.a;
    list_.AddRectFilled(ImVec2(lo.x, lo.y + 6.f * scale), ImVec2(hi.x, hi.y + 6.f * scale), Black(0.4f * a), r);
    list_.AddRectFilled(lo, hi, U32({face.r * 0.8f, face.g * 0.8f, face.b * 0.8f, std::max(a, 0.97f * a)}), r);
    list_.AddRect(lo, hi, White(0.12f * a), r, 0, std::max(1.f, scale));

    const float px = PixelSize(fontSize, scale);
    ImFont* font = fonts_.Get(false, px);
    const float inset = 3.f * scale;
    const float pad = 14.f * scale;
    for (int i = 0; i < count; ++i) {
        const ScreenRect row = dropdown.OptionRect(i, rect);
        const ImVec2 rlo(row.x + inset, row.y + inset), rhi(row.xMax() - inset, row.yMax() - inset);
        // The selected row keeps its accent even under the pointer; the hover tint is for the
        // other rows.
        if (i == dropdown.value())
            list_.AddRectFilled(rlo, rhi, U32({Accent.r, Accent.g, Accent.b, 0.85f * a}), r * 0.7f);
        else if (row.Contains(pointer))
            list_.AddRectFilled(rlo, rhi, White(0.10f * a), r * 0.7f);
        // The line sits on the row's top edge and is left out next to the selection: with value 2,
        // rows 2 and 3 get none while row 1 keeps its own.
        if (i > 0 && i != dropdown.value() && i - 1 != dropdown.value())
            list_.AddLine(ImVec2(row.x + pad, row.y), ImVec2(row.xMax() - pad, row.y), White(0.08f * a));

        float textX = row.x + pad;
        const std::string& imageId = dropdown.options[static_cast<size_t>(i)].image;
        // A picture that is not found, or has no handle, takes no space, so that row's text starts
        // at the normal padding.
        if (auto picture = imageId.empty() ? nullptr : UISprites::Find(imageId); picture && picture->nativeHandle()) {
            const float side = row.height * 0.7f;
            const ScreenRect at{textX, row.center().y - side * 0.5f, side, side};
            const float aspect = picture->height() > 0 ? static_cast<float>(picture->width()) / picture->height() : 1.f;
            const ScreenRect fit = Fit(at, aspect);
            list_.AddImage(TextureId(*picture), Min(fit), Max(fit), ImVec2(0.f, 1.f), ImVec2(1.f, 0.f), White(a));
            // At scale 1, a 40 px row has a 28 px picture box and moves its text 36.4 px right.
            // The box is square whatever the picture's aspect, so captions line up.
            textX += side + pad * 0.6f;
        }
        // Skips only the caption, so highlights and pictures are still drawn without a font. It
        // comes before the clip push, which keeps push and pop paired.
        if (!font || px < 1.f) continue;
        const ScreenRect textRect{textX, row.y, row.xMax() - pad - textX, row.height};
        // The width of 0 turns wrapping off, so a long caption stays on one line and is cut by the
        // clip below. Left alignment does not use the width.
        const Layout layout = LayOut(*font, px, dropdown.options[static_cast<size_t>(i)].text, TextAnchor::MiddleLeft,
                                     {textRect.x, textRect.y, 0.f, textRect.height});
        list_.PushClipRect(Min(textRect), Max(textRect), true);
        for (size_t l = 0; l < layout.lines.size(); ++l) {
            const Line& line = layout.lines[l];
            if (line.text.empty()) continue;
            list_.AddText(font, px,
                          ImVec2(std::round(layout.left[l]), std::round(layout.top + layout.lineHeight * static_cast<float>(l))),
                          U32({textColor.r, textColor.g, textColor.b, textColor.a * a}), line.text.data(),
                          line.text.data() + line.text.size());
        }
        list_.PopClipRect();
    }
}

void UIPainter::DrawSliderBar(const ScreenRect& rect, float scale, float normalizedValue, bool withTrack, float alpha)
{
    if (alpha <= MinVisibleAlpha || rect.width <= 0.f || rect.height <= 0.f) return;
    const float r = rect.height * 0.5f;
    if (withTrack) list_.AddRectFilled(Min(rect), Max(rect), Black(0.35f * alpha), r);
    const float t = math::Clamp01(normalizedValue);
    if (t <= 0.f) return;
    // The full bar is drawn and cut at the value, so its left end stays round at any value: 0.5 of
    // 200 px shows 100 px with a straight right edge.
    list_.PushClipRect(Min(rect), ImVec2(rect.x + rect.width * t, rect.yMax()), true);
    list_.AddRectFilled(Min(rect), Max(rect), U32({Accent.r, Accent.g, Accent.b, alpha}), r);
    list_.PopClipRect();
}

}  // namespace wl
