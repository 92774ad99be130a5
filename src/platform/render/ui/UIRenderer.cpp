/*
 * Turns a scene's widgets into one Dear ImGui frame and renders it through the OpenGL 3 backend.
 * Create sets up the ImGui context and bakes a first font; AttachTo hooks a callback into a
 * scene's renderer, and that callback calls Draw on whichever renderer is current. Draw gathers
 * the font sizes the frame needs, rebakes the atlas if necessary, opens the frame and hands over
 * to Paint, which emits the widgets back to front. Drawing is tied to the GL context seen at
 * creation, recognised by its generation number.
 */
#include "platform/render/ui/UIRenderer.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Gl.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/ui/UIPainter.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace wl {

namespace {

// Draws through the scissor rectangle of the masks above an object (none without
// one); false when they leave nothing to draw.
bool PushMaskClip(ImDrawList& list, const GameObject& object, Vec2 screen, bool& pushed)
{
    // Callers pop the clip only when this is set. A false return has pushed nothing, so they can
    // skip the object without popping.
    pushed = false;
    const std::optional<ScreenRect> clip = RectMask2D::ClipOf(object, screen);
    if (!clip) return true;
    if (clip->width <= 0.f || clip->height <= 0.f) return false;
    // The last argument intersects this rectangle with the clip already on the list instead of
    // replacing it.
    list.PushClipRect(ImVec2(clip->x, clip->y), ImVec2(clip->xMax(), clip->yMax()), true);
    pushed = true;
    return true;
}

// Does not own the renderer; the caller of Create does. Set once creation has succeeded and
// cleared by the destructor.
UIRenderer* g_current = nullptr;

const Vec4 DefaultFace{0.16f, 0.18f, 0.24f, 0.96f};
const Vec4 DefaultText{0.96f, 0.96f, 0.94f, 1.f};

Vec4 Tinted(Vec4 color, Vec4 tint) { return color * tint; }

// An object outside any canvas is drawn at one screen pixel per reference pixel.
float ScaleOf(const GameObject& object, Vec2 screen)
{
    const Canvas* root = Canvas::RootOf(object);
    return root ? root->ScaleFactor(screen) : 1.f;
}

// The font size of an open dropdown's rows: its caption's, else one that fits the row.
int ListFontSize(const Dropdown& d, const ScreenRect& rect, float scale)
{
    if (d.captionText) return d.captionText->fontSize;
    // A row 60 px high at scale 1.5 is 40 reference pixels, which gives size 16. The floor on the
    // scale avoids a division by zero, and sizes never go below 8.
    return std::max(8, static_cast<int>(std::lround(rect.height / std::max(scale, 0.01f) * 0.4f)));
}

// Marks a scene whose renderer already draws its widgets (one overlay per scene).
struct UIOverlay final : SceneSystem {
    // Zero means not attached yet; AttachTo tests it so that a scene gets a single overlay.
    int handle = 0;
};

bool UnderCanvas(const GameObject& object) { return Canvas::RootOf(object) != nullptr; }

// Sibling indices from the outermost object down to this one.
std::vector<int> HierarchyPath(const GameObject& object)
{
    // An object without a parent contributes no index, so paths are comparable only between
    // objects under the same root. DrawSlot compares within one root canvas for that reason.
    std::vector<int> path;
    for (const Transform* t = &object.transform(); t->parent(); t = t->parent()) {
        const auto& siblings = t->parent()->children();
        path.push_back(static_cast<int>(std::find(siblings.begin(), siblings.end(), t) - siblings.begin()));
    }
    // Indices were gathered from the object upward. Outermost first, the vectors' lexicographic
    // order equals a depth-first walk with parents before children.
    std::reverse(path.begin(), path.end());
    return path;
}

// Where a widget without a graphic of its own goes in the draw order: before the
// first graphic of its canvas that follows it in the hierarchy, else after the
// canvas's last one.
size_t DrawSlot(const std::vector<Graphic*>& order, const Component& widget)
{
    const Canvas* root = Canvas::RootOf(widget.gameObject());
    const std::vector<int> path = HierarchyPath(widget.gameObject());
    // Stays at the end of the whole order when the widget's canvas has no graphics at all.
    size_t afterLast = order.size();
    for (size_t i = 0; i < order.size(); ++i) {
        if (Canvas::RootOf(order[i]->gameObject()) != root) continue;
        // For a slider at {0,1}, a graphic on the same object has an equal path and is passed
        // over, while a child at {0,1,0} compares greater. The bar therefore lands above the
        // slider's own graphic and below its children.
        if (HierarchyPath(order[i]->gameObject()) > path) return i;
        afterLast = i + 1;
    }
    return afterLast;
}

}  // namespace

std::unique_ptr<UIRenderer> UIRenderer::Create(std::string* error)
{
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return nullptr;
    };
    if (g_current) return fail("a UI renderer already exists");
    if (!gl::ContextAlive()) return fail("no GL context to draw the UI in");

    std::unique_ptr<UIRenderer> r(new UIRenderer());
    IMGUI_CHECKVERSION();
    ImGuiContext* context = ImGui::CreateContext();
    // Stored at once so that the destructor frees the context if a later step throws. The failure
    // branch below destroys it by hand and must null this field, or the destructor would destroy
    // it again.
    r->imgui_ = context;
    ImGuiIO& io = ImGui::GetIO();
    // Keeps ImGui from reading or writing its settings and log files.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    io.DisplaySize = ImVec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    if (!ImGui_ImplOpenGL3_Init(gl::IsGles() ? "#version 300 es" : "#version 330 core")) {
        ImGui::DestroyContext(context);
        r->imgui_ = nullptr;
        return fail("Dear ImGui's OpenGL backend could not load the GL functions");
    }
    r->backendUp_ = true;
    r->contextGeneration_ = gl::ContextGeneration();
    // Gives the first bake one regular face to build: 14 * 1 * 1.164, about 16.3 px. Draw requests
    // other sizes as texts need them.
    r->fonts_.Request(false, UIPainter::PixelSize(14, 1.f));
    r->BakeFonts();
    // Published last, so a failed Create leaves no current renderer behind.
    g_current = r.get();
    return r;
}

UIRenderer::~UIRenderer()
{
    if (g_current == this) g_current = nullptr;
    if (!imgui_) return;
    // ImGui and its backend act on the current context, so this one must be selected before the
    // shutdown calls.
    ImGui::SetCurrentContext(static_cast<ImGuiContext*>(imgui_));
    if (backendUp_) {
        // Its GL objects belong to the context it was made in. When that context is
        // gone and no other is current, deleting them is a harmless no-op; when a new
        // context lives, its object names must not be touched, so the backend is left.
        if (!gl::ContextAlive() || gl::ContextGeneration() == contextGeneration_)
            ImGui_ImplOpenGL3_Shutdown();
        else
            Log::Warning("UI renderer outlived its GL context; its GPU objects were left to that context");
    }
    ImGui::DestroyContext(static_cast<ImGuiContext*>(imgui_));
}

UIRenderer* UIRenderer::Current() { return g_current; }

int UIRenderer::AttachTo(Scene& scene)
{
    UIOverlay& overlay = scene.GetOrAddSystem<UIOverlay>();
    if (overlay.handle == 0)
        overlay.handle = Renderer::Of(scene).AddOverlay([](Scene& s) {
            // Looked up on every call rather than captured, so an attached scene may outlive the
            // renderer and will use a later one if it is created.
            if (UIRenderer* r = Current())
                r->Draw(s, Vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())));
        });
    return overlay.handle;
}

void UIRenderer::BakeFonts()
{
    ImGuiIO& io = ImGui::GetIO();
    fonts_.Bake(*io.Fonts);
    // The backend holds a single font texture, so the old one is released before the new atlas is
    // uploaded. This must happen between frames, since recorded draw commands refer to the
    // texture.
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
    io.Fonts->ClearTexData();  // uploaded; the CPU copy is not needed
}

void UIRenderer::Draw(Scene& scene, Vec2 screen)
{
    // Cleared before the early returns, so a skipped frame reports zeros instead of the previous
    // frame's counts.
    stats_ = {};
    if (screen.x < 1.f || screen.y < 1.f) return;
    if (!gl::ContextAlive() || gl::ContextGeneration() != contextGeneration_) {
        // Static, so the warning is logged once per process and not once per frame.
        static bool warned = false;
        if (!warned) Log::Warning("UI renderer: its GL context is gone; widgets are not drawn");
        warned = true;
        return;
    }
    // A scene without a UI system gets no ImGui frame, so the overlay text is skipped too.
    UISystem* ui = scene.GetSystem<UISystem>();
    if (!ui) return;
    ImGui::SetCurrentContext(static_cast<ImGuiContext*>(imgui_));

    const std::vector<Graphic*> order = ui->DrawOrder();
    Dropdown* open = ui->expandedDropdown();
    if (open && !UnderCanvas(open->gameObject())) open = nullptr;

    // Every size drawn this frame must be in the atlas before the frame starts.
    for (Graphic* g : order)
        if (auto* t = dynamic_cast<Text*>(g); t && !t->text.empty())
            fonts_.Request(t->bold, UIPainter::PixelSize(t->fontSize, ScaleOf(t->gameObject(), screen)));
    // Worked out once and passed on to Paint, so the font size requested here is the one the list
    // is drawn with.
    ScreenRect openRect;
    float openScale = 1.f;
    if (open) {
        openRect = RectTransform::ScreenRectOf(open->gameObject(), screen);
        openScale = ScaleOf(open->gameObject(), screen);
        fonts_.Request(false, UIPainter::PixelSize(ListFontSize(*open, openRect, openScale), openScale));
    }
    constexpr float kOverlayTextSize = 15.f;  // px
    if (!overlayText_.empty()) fonts_.Request(false, kOverlayTextSize);
    if (fonts_.needsBake()) BakeFonts();

    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(screen.x, screen.y);
    io.DisplayFramebufferScale = ImVec2(1.f, 1.f);
    io.DeltaTime = 1.f / 60.f;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    try {
        Paint(scene, *ui, order, open, openRect, openScale, screen);
    } catch (...) {
        ImGui::EndFrame();  // the next frame starts clean
        throw;
    }
    if (!overlayText_.empty())
        if (ImFont* font = fonts_.Get(false, kOverlayTextSize)) {
            // ImGui renders the foreground list after the background list that Paint fills, which
            // puts this text over every widget.
            ImDrawList& list = *ImGui::GetForegroundDrawList();
            const ImVec2 size = font->CalcTextSizeA(kOverlayTextSize, FLT_MAX, 0.f, overlayText_.c_str());
            // Text 200 px wide on a 1280x720 screen starts at x 540 and y 100 (100.8 floored).
            // Whole pixels keep the glyphs sharp.
            const ImVec2 at(std::floor((screen.x - size.x) * 0.5f), std::floor(screen.y * 0.14f)), pad(6.f, 4.f);
            list.AddRectFilled(ImVec2(at.x - pad.x, at.y - pad.y), ImVec2(at.x + size.x + pad.x, at.y + size.y + pad.y),
                               IM_COL32(0, 0, 0, 170), 4.f);
            list.AddText(font, kOverlayTextSize, at, IM_COL32(235, 240, 230, 255), overlayText_.c_str());
        }
    ImGui::Render();
    // Valid from Render until the next NewFrame, so the counts can still be read after the backend
    // has drawn it.
    ImDrawData* data = ImGui::GetDrawData();
    ImGui_ImplOpenGL3_RenderDrawData(data);
    for (int i = 0; i < data->CmdListsCount; ++i) stats_.drawCommands += data->CmdLists[i]->CmdBuffer.Size;
    stats_.vertices = data->TotalVtxCount;
}

// Builds lookup tables from the selectables and sliders first, then emits everything in one pass.
// Later calls cover earlier ones, so the order is graphics with slider bars between them, then the
// caret, then the open list.
void UIRenderer::Paint(Scene& scene, UISystem& ui, const std::vector<Graphic*>& order, Dropdown* open,
                       const ScreenRect& openRect, float openScale, Vec2 screen)
{
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    UIPainter painter(list, fonts_);

    // Selection tints, by the graphic each selectable colours.
    std::map<const Graphic*, Vec4> tints;
    std::map<const Graphic*, const Dropdown*> dropdownFaces;
    // A disabled control's labels are greyed too, so it can't pass for enabled.
    std::set<const Graphic*> greyed;
    for (Selectable* s : scene.FindObjectsOfType<Selectable>()) {
        // Comes before the targetGraphic test, so a disabled control without a target graphic
        // still has its labels greyed.
        if (s->enabled() && !s->IsInteractable())
            for (Text* t : s->gameObject().GetComponentsInChildren<Text>()) greyed.insert(t);
        if (!s->enabled() || !s->targetGraphic) continue;
        // If two selectables share a target graphic, the one found last decides its tint.
        tints[s->targetGraphic] = s->currentTint();
        if (auto* d = dynamic_cast<Dropdown*>(s)) dropdownFaces[s->targetGraphic] = d;
    }

    // Sliders without a fill image of their own get a bar, drawn where the slider
    // sits in the hierarchy: before the first graphic that follows it.
    std::multimap<size_t, Slider*> bars;
    // Keyed by position in the draw order; sliders that share a slot keep the order in which they
    // were found.
    for (Slider* s : scene.FindObjectsOfType<Slider>())
        if (s->enabled() && !s->fillRect && UnderCanvas(s->gameObject())) bars.emplace(DrawSlot(order, *s), s);
    auto drawBars = [&](size_t slot) {
        auto [from, to] = bars.equal_range(slot);
        for (auto it = from; it != to; ++it) {
            const Slider& s = *it->second;
            bool clipped = false;
            if (!PushMaskClip(list, s.gameObject(), screen, clipped)) continue;
            painter.DrawSliderBar(RectTransform::ScreenRectOf(s.gameObject(), screen), ScaleOf(s.gameObject(), screen),
                                  s.normalizedValue(), s.GetComponent<Graphic>() == nullptr,
                                  CanvasGroup::GroupAlpha(s.gameObject()));
            if (clipped) list.PopClipRect();
        }
    };

    for (size_t i = 0; i < order.size(); ++i) {
        // Runs before this graphic's clip is pushed, because each bar is clipped by the masks
        // above its own slider.
        drawBars(i);
        Graphic* g = order[i];
        bool clipped = false;
        if (!PushMaskClip(list, g->gameObject(), screen, clipped)) continue;
        const ScreenRect rect = RectTransform::ScreenRectOf(g->gameObject(), screen);
        const float scale = ScaleOf(g->gameObject(), screen);
        Vec4 color = g->EffectiveColor();
        if (auto it = tints.find(g); it != tints.end()) color = Tinted(color, it->second);
        // Applied after the tint and replaces its colour outright; only the alpha carries over, so
        // 1.0 becomes 0.7.
        if (greyed.count(g)) color = Vec4(Vec3(0.62f), color.a * 0.7f);
        if (auto* image = dynamic_cast<Image*>(g))
            painter.DrawImage(*image, rect, scale, color);
        else if (auto* text = dynamic_cast<Text*>(g))
            painter.DrawText(*text, rect, scale, color);
        // Counts each graphic the masks let through, including types that neither branch above
        // draws.
        ++stats_.graphics;
        if (auto it = dropdownFaces.find(g); it != dropdownFaces.end()) {
            const Dropdown& d = *it->second;
            // Follows the caption's colour and alpha. Without a caption it takes the default text
            // colour with the face's tinted alpha.
            Vec4 arrow = d.captionText ? d.captionText->EffectiveColor() : DefaultText;
            arrow.a = d.captionText ? arrow.a : color.a;
            painter.DrawDropdownArrow(RectTransform::ScreenRectOf(d.gameObject(), screen), scale, arrow);
        }
        if (clipped) list.PopClipRect();
    }

    // Bars that come after every graphic have this slot, which the loop never reaches.
    drawBars(order.size());

    if (InputField* field = ui.focusedInputField(); field && field->textComponent &&
                                                      field->textComponent->isActiveAndEnabled()) {
        const Text& t = *field->textComponent;
        painter.DrawCaret(t, RectTransform::ScreenRectOf(t.gameObject(), screen), ScaleOf(t.gameObject(), screen),
                          t.EffectiveColor());
    }

    if (open) {
        const float alpha = CanvasGroup::GroupAlpha(open->gameObject());
        // The open list is opaque: nothing under it shows through its rows.
        Vec4 face = open->targetGraphic ? open->targetGraphic->color : DefaultFace;
        // Replaces the face colour's own alpha, so a face at 0.5 under groups at 1 is drawn at 1;
        // only canvas groups fade the list.
        face.a = alpha;
        Vec4 textColor = open->captionText ? open->captionText->color : DefaultText;
        painter.DrawDropdownList(*open, openRect, openScale, face, textColor,
                                 ListFontSize(*open, openRect, openScale), Input::mousePosition());
    }
}

}  // namespace wl
