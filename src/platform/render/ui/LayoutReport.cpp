/*
 * Describes what a scene's UI shows at a given screen size, as a list of widgets that can be
 * written out as JSON. DescribeLayout walks the graphics in draw order, drops those that are
 * transparent, empty, covered or clipped away, and folds the graphics on a control's own object
 * into one entry. Text is measured with UIPainter's line layout and fonts baked on the CPU.
 * WriteLayout chains the description, the JSON and the file write.
 */
#include "platform/render/ui/LayoutReport.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/ui/UIFonts.h"
#include "platform/render/ui/UIPainter.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Display.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

#include <imgui.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <memory>

namespace wl {

namespace {

// The widgets' faces at one size, baked on the CPU; other sizes scale it.
struct MeasureFonts {
    // Owns both fonts, so the pointers below are good for as long as this object lives.
    ImFontAtlas atlas;
    ImFont* regular = nullptr;
    ImFont* bold = nullptr;

    MeasureFonts()
    {
        const float size = 48.f;  // px
        auto load = [&](const char* name) -> ImFont* {
            for (const auto& folder : UIFonts::DefaultFolders()) {
                std::error_code ec;
                // The error_code form reports a missing or unreadable folder as false instead of
                // throwing, and the search goes on to the next folder.
                if (std::filesystem::is_regular_file(folder / name, ec))
                    return atlas.AddFontFromFileTTF((folder / name).string().c_str(), size);
            }
            return nullptr;
        };
        regular = load("DejaVuSans.ttf");
        bold = load("DejaVuSans-Bold.ttf");
        // After these fallbacks neither pointer depends on the font files being installed, which
        // is why the measuring code dereferences them unchecked. Without a bold face, bold text is
        // measured as regular.
        if (!regular) {
            ImFontConfig builtIn;
            builtIn.SizePixels = size;
            regular = atlas.AddFontDefault(&builtIn);
        }
        if (!bold) bold = regular;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        // The pixels are not used; asking for them makes ImGui build the atlas, which fills in the
        // glyph widths that measuring needs.
        atlas.GetTexDataAsAlpha8(&pixels, &w, &h);
    }
};

MeasureFonts& Fonts() { return Engine::Current().Get<MeasureFonts>(); }

bool Contains(const ScreenRect& outer, const ScreenRect& inner, float slack = 0.5f)
{
    // The half-pixel slack absorbs rounding: a rectangle sticking out by 0.4 px still counts as
    // inside.
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.xMax() <= outer.xMax() + slack &&
           inner.yMax() <= outer.yMax() + slack;
}

bool IsAncestor(const GameObject& ancestor, const GameObject& object)
{
    // The walk starts at the object itself, so an object counts as its own ancestor.
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (&t->gameObject() == &ancestor) return true;
    return false;
}

const char* KindOf(Selectable& s)
{
    // The specific kinds are tried first; whatever other Selectable is left is reported as a
    // button.
    if (s.As<Dropdown>()) return "dropdown";
    if (s.As<Slider>()) return "slider";
    if (s.As<InputField>()) return "input";
    return "button";
}

float ScaleOf(const GameObject& object, Vec2 screen)
{
    const Canvas* root = Canvas::RootOf(object);
    // Objects under no canvas are measured unscaled.
    return root ? root->ScaleFactor(screen) : 1.f;
}

bool IgnoresSafeArea(const GameObject& object)
{
    // The flag is inherited: set on a panel, it holds for everything beneath it.
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (const auto* rt = t->gameObject().GetComponent<RectTransform>(); rt && rt->ignoreSafeArea) return true;
    return false;
}

Selectable* OwnerOf(const GameObject& object)
{
    // Finds the nearest enabled control, starting with the object itself. A disabled component is
    // passed over and the search continues upwards.
    for (const Transform* t = &object.transform(); t; t = t->parent())
        for (Selectable* s : t->gameObject().GetComponents<Selectable>())
            if (s->enabled()) return s;
    return nullptr;
}

void Measure(const Text& text, const ScreenRect& rect, float scale, LayoutWidget& out)
{
    const float px = UIPainter::PixelSize(text.fontSize, scale);
    // The size in density-independent units: font size 20 at scale 2 on a display with 2.5 px per
    // dp is 16.
    out.fontSp = static_cast<float>(text.fontSize) * scale / Display::PixelsPerDp();
    MeasureFonts& fonts = Fonts();
    const ImFont& font = text.bold ? *fonts.bold : *fonts.regular;
    const auto layout = UIPainter::LayOut(font, px, text.text, text.alignment, rect);
    // The bounds start inside out, left at the right edge and right at the left edge, so the first
    // line sets both. Lines starting at 120 and 150 with widths 100 and 40 give 120 to 220, a
    // width of 100.
    float left = rect.xMax(), right = rect.x;
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        left = std::min(left, layout.left[i]);
        right = std::max(right, layout.left[i] + layout.lines[i].width);
    }
    // With no lines the bounds are still inside out and the difference is negative, hence the
    // clamp to 0.
    out.textWidth = std::max(0.f, right - left);
    out.textHeight = layout.lineHeight * static_cast<float>(layout.lines.size());
    out.textRect = {std::min(left, right), layout.top, out.textWidth, out.textHeight};
}

}  // namespace

Vec2 MeasureText(const std::string& text, float pixelSize, bool bold, float wrapWidth)
{
    if (text.empty()) return Vec2(0.f);
    MeasureFonts& fonts = Fonts();
    const ImFont& font = bold ? *fonts.bold : *fonts.regular;
    // Only the width of this rectangle matters, as the wrap limit; the height returned comes from
    // the number of lines.
    const auto layout = UIPainter::LayOut(font, pixelSize, text, TextAnchor::UpperLeft, {0.f, 0.f, wrapWidth, 0.f});
    float widest = 0.f;
    for (const auto& line : layout.lines) widest = std::max(widest, line.width);
    return {widest, layout.lineHeight * static_cast<float>(layout.lines.size())};
}

Vec2 MeasureLabel(const Text& text, float width, float scale)
{
    // Takes the pixel size from the same function as Measure, so both lay the text out at the same
    // size.
    return MeasureText(text.text, UIPainter::PixelSize(text.fontSize, scale), text.bold, width);
}

LayoutReport DescribeLayout(Scene& scene, Vec2 screen)
{
    LayoutReport report;
    report.screen = screen;
    report.dpi = Display::dpi();
    report.pixelsPerDp = Display::PixelsPerDp();
    const Display::Insets in = Display::safeArea();
    // The screen less its insets: 1080 x 2340 with 90 at the top and 60 at the bottom leaves y =
    // 90 and a height of 2190.
    report.safeArea = {in.left, in.top, screen.x - in.left - in.right, screen.y - in.top - in.bottom};

    UISystem& ui = UIOf(scene);
    const std::vector<Graphic*> order = ui.DrawOrder();
    struct Drawn {
        Graphic* graphic;
        ScreenRect rect;
        float alpha;
    };
    std::vector<Drawn> drawn;
    for (Graphic* g : order) {
        const float alpha = g->EffectiveAlpha();
        // Nearly invisible graphics are left out here, before the covering test, so they neither
        // appear in the report nor hide anything.
        if (alpha <= 0.02f) continue;
        drawn.push_back({g, RectTransform::ScreenRectOf(g->gameObject(), screen), alpha});
    }
    // Hidden: wholly inside an opaque, pointer-catching image drawn later that is
    // not one of its own ancestors (a full-screen panel over the garage).
    auto hidden = [&](size_t i) {
        // `drawn` keeps the draw order, so only later entries can lie on top. A single image has
        // to cover the whole rectangle; two that cover it between them do not count.
        for (size_t j = i + 1; j < drawn.size(); ++j) {
            const Drawn& over = drawn[j];
            if (!over.graphic->raycastTarget || over.alpha < 0.9f || !over.graphic->As<Image>()) continue;
            // This also skips another graphic on the same object, since IsAncestor accepts the
            // object itself.
            if (IsAncestor(over.graphic->gameObject(), drawn[i].graphic->gameObject())) continue;
            if (Contains(over.rect, drawn[i].rect)) return true;
        }
        return false;
    };

    std::map<const Selectable*, size_t> controls;  // control -> its entry
    for (size_t i = 0; i < drawn.size(); ++i) {
        const Drawn& d = drawn[i];
        if (d.rect.width <= 0.f || d.rect.height <= 0.f || hidden(i)) continue;
        GameObject& object = d.graphic->gameObject();
        const float scale = ScaleOf(object, screen);
        Selectable* owner = OwnerOf(object);
        // A control: one entry, on the object that carries it.
        if (owner && &owner->gameObject() == &object) {
            if (!controls.count(owner)) {
                LayoutWidget w;
                w.name = object.name;
                w.kind = KindOf(*owner);
                w.rect = RectTransform::ScreenRectOf(object, screen);
                w.enabled = owner->IsInteractable();
                w.ignoresSafeArea = IgnoresSafeArea(object);
                // Stores an index, not a pointer, because the vector may move its entries as it
                // grows. It is taken before the push and so names the entry about to be added.
                controls[owner] = report.widgets.size();
                report.widgets.push_back(std::move(w));
            }
            // One pointer-catching graphic on the control's object is enough to mark it
            // interactive.
            if (d.graphic->raycastTarget) report.widgets[controls[owner]].interactive = true;
            continue;
        }
        LayoutWidget w;
        w.name = object.name;
        w.rect = d.rect;
        w.ignoresSafeArea = IgnoresSafeArea(object);
        if (owner) w.owner = owner->gameObject().name;
        if (const Text* text = d.graphic->As<Text>()) {
            if (text->text.empty()) continue;
            w.kind = "text";
            w.text = text->text;
            // Measured against the full rectangle, before clipping, so textWidth and textHeight
            // describe the whole text even when part of it is cut off.
            Measure(*text, d.rect, scale, w);
            // A control's caption also names the control.
            if (owner && controls.count(owner) && report.widgets[controls[owner]].text.empty())
                report.widgets[controls[owner]].text = text->text;
        } else {
            w.kind = "image";
        }
        if (const auto clip = RectMask2D::ClipOf(object, screen)) {
            const ScreenRect shown = Intersection(w.rect, *clip);
            if (shown.width <= 0.f || shown.height <= 0.f) continue;  // wholly hidden
            // Text can spill out of its own rectangle, so its measured bounds are checked against
            // the clip as well. A widget at y 100, 40 high, under a clip starting at y 120 is
            // marked clipped and keeps a visible height of 20.
            w.clipped = shown.width < w.rect.width || shown.height < w.rect.height ||
                        (w.kind == "text" && (w.textRect.x < clip->x || w.textRect.y < clip->y ||
                                              w.textRect.xMax() > clip->xMax() || w.textRect.yMax() > clip->yMax()));
            w.rect = shown;
            if (w.kind == "text") w.textRect = Intersection(w.textRect, *clip);
        }
        report.widgets.push_back(std::move(w));
    }
    return report;
}

std::string LayoutJson(const LayoutReport& report)
{
    using nlohmann::json;
    auto rect = [](const ScreenRect& r) { return json{{"x", r.x}, {"y", r.y}, {"w", r.width}, {"h", r.height}}; };
    json widgets = json::array();
    for (const LayoutWidget& w : report.widgets) {
        json j{{"name", w.name},       {"kind", w.kind},       {"rect", rect(w.rect)},
               {"text", w.text},       {"enabled", w.enabled}, {"interactive", w.interactive}};
        // These keys are written only when they apply, so a reader must take a missing one as no
        // owner or as false. The font and text measurements likewise appear only on text entries.
        if (!w.owner.empty()) j["owner"] = w.owner;
        if (w.ignoresSafeArea) j["ignoresSafeArea"] = true;
        if (w.clipped) j["clipped"] = true;
        if (w.kind == "text") {
            j["fontSp"] = w.fontSp;
            j["textWidth"] = w.textWidth;
            j["textHeight"] = w.textHeight;
            j["textRect"] = rect(w.textRect);
        }
        widgets.push_back(std::move(j));
    }
    json out{{"screen", {{"w", report.screen.x}, {"h", report.screen.y}}},
             {"dpi", report.dpi},
             {"pixelsPerDp", report.pixelsPerDp},
             {"safeArea", rect(report.safeArea)},
             {"widgets", std::move(widgets)}};
    // Indents by one space per level.
    return out.dump(1);
}

bool WriteLayout(Scene& scene, Vec2 screenSize, const std::filesystem::path& file, std::string* error)
{
    // The scene is described at the moment of the call. `error` may be null and is set only when
    // the write fails.
    if (WriteFileAtomically(file, LayoutJson(DescribeLayout(scene, screenSize)) + "\n")) return true;
    if (error) *error = "can't write the layout to " + file.string();
    return false;
}

}  // namespace wl
