#pragma once
#include "platform/core/Math.h"
#include "platform/render/ui/UIFonts.h"

#include "platform/ui/RectTransform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wl {

class Dropdown;
class Graphic;
class Scene;
class UISystem;

// What the last Draw produced (tests, benchmarks).
struct UIDrawStats {
    int graphics = 0;      // widgets' graphics drawn
    int drawCommands = 0;  // ImGui draw commands
    int vertices = 0;
};

// Draws a scene's widgets (UISystem::DrawOrder, back to front) over its cameras,
// with Dear ImGui draw lists rendered by ImGui's OpenGL 3 backend in the current GL
// context. ImGui is only the drawing library here: it is fed no input, so pointers
// and keys reach the game's UI system alone and nothing is swallowed.
//
// One lives at a time, made after the window opens and dropped before it closes.
// Scenes draw through it once attached: the app calls AttachTo for every scene it
// loads (the renderer's overlay hook).
class UIRenderer {
public:
    // Needs a live GL context; null (with a message in `error`) without one.
    static std::unique_ptr<UIRenderer> Create(std::string* error = nullptr);
    ~UIRenderer();
    UIRenderer(const UIRenderer&) = delete;
    UIRenderer& operator=(const UIRenderer&) = delete;

    // The living one, or null.
    static UIRenderer* Current();
    // Adds an overlay to the scene's renderer that draws its widgets with the
    // current UIRenderer (nothing while there is none). Returns the overlay handle;
    // a scene already attached keeps its one overlay.
    static int AttachTo(Scene& scene);

    // Draws the scene's widgets now on a screen of the given size (pixels).
    void Draw(Scene& scene, Vec2 screenSize);

    const UIDrawStats& lastFrameStats() const { return stats_; }

    // Lines drawn over everything at the top of the screen, centred below the race
    // clock and clear of the corners' minimap and pause button, on a dark panel (the
    // frame-time overlay); empty for none.
    void SetOverlayText(std::string text) { overlayText_ = std::move(text); }
    const UIFonts& fonts() const { return fonts_; }

private:
    UIRenderer() = default;
    void BakeFonts();
    void Paint(Scene& scene, UISystem& ui, const std::vector<Graphic*>& order, Dropdown* open,
               const ScreenRect& openRect, float openScale, Vec2 screen);

    UIFonts fonts_;
    uint64_t contextGeneration_ = 0;
    bool backendUp_ = false;
    void* imgui_ = nullptr;  // ImGuiContext*
    UIDrawStats stats_;
    std::string overlayText_;
};

}  // namespace wl
