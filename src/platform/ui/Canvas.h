#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace wl {

// Root of a widget tree drawn over the screen. Two ways to size its layout units:
// - ReferenceResolution: the layout is made for referenceResolution and scaled to
//   the screen; the scale factor blends the width ratio and the height ratio
//   (logarithmically, 0 = match width, 1 = match height).
// - Density: one layout unit is one dp at the display's density (Display), so
//   touch targets and text keep their physical size on every phone; on a screen
//   whose safe area is smaller than minimumSize dp the units shrink until it fits.
//   The root rectangle is then the safe area, not the whole screen.
// Canvases with a higher sortingOrder are drawn on top and take pointers first.
class Canvas : public Component {
public:
    enum class ScaleMode { ReferenceResolution, Density };
    ScaleMode scaleMode = ScaleMode::ReferenceResolution;
    Vec2 referenceResolution{1280.f, 720.f};  // reference pixels
    float matchWidthOrHeight = 0.5f;          // 0..1
    Vec2 minimumSize{600.f, 340.f};           // dp, Density mode: the smallest layout the scenes are made for
    int sortingOrder = 0;
    // A canvas inside another canvas is drawn in place, as part of its parent, unless
    // overrideSorting is set: then it sorts by its own sortingOrder.
    bool overrideSorting = false;

    void Awake() override;

    // Screen pixels per layout unit on a screen of the given size (pixels).
    float ScaleFactor(Vec2 screenSize) const;
    // The root rectangle in screen pixels (y down): the safe area in Density mode,
    // else the whole screen.
    struct PixelRect {
        Vec2 min{0.f};
        Vec2 size{0.f};
    };
    PixelRect RootRect(Vec2 screenSize) const;
    // The canvas rectangle in reference pixels: the screen divided by the scale factor.
    Vec2 CanvasSize(Vec2 screenSize) const { return screenSize / ScaleFactor(screenSize); }

    bool isRootCanvas() const;
    // The nearest canvas at or above the object, or null.
    static Canvas* Of(const GameObject& object);
    // The outermost canvas at or above the object, or null.
    static Canvas* RootOf(const GameObject& object);
};

}  // namespace wl
