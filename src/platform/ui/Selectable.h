#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Event.h"

namespace wl {

// How a selectable widget looks right now.
enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

// Tints for each state, multiplied into the widget's target graphic when drawn.
struct ColorBlock {
    Vec4 normalColor{1.f, 1.f, 1.f, 1.f};
    Vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1.f};
    Vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Vec4 disabledColor{0.42f, 0.42f, 0.45f, 0.55f};  // dark and see-through: plainly unusable

    Vec4 For(SelectionState state) const;
};

class Graphic;

// Base of the widgets a player can use (Button, Dropdown, Slider, InputField).
// A disabled widget (interactable false, or a CanvasGroup above with interactable
// false) is drawn with the disabled tint and ignores pointers and scripted input.
class Selectable : public Component {
public:
    bool interactable = true;
    ColorBlock colors;
    Graphic* targetGraphic = nullptr;  // tinted by the state; the object's own graphic if unset
    // A press on the widget while it is disabled (active, but not interactable), so
    // the screen can say why nothing happens.
    Event<> onDisabledPress;

    void Awake() override;
    void OnDisable() override;

    // interactable, and allowed by every CanvasGroup above, and active and enabled.
    bool IsInteractable() const;
    SelectionState currentState() const;
    Vec4 currentTint() const { return colors.For(currentState()); }

    // Pointer bookkeeping, driven by the UI system. Each pointer is counted apart.
    virtual void PointerDown(int pointerId);
    virtual void PointerUp(int pointerId, bool releasedOverThis);
    void PointerEnter(int pointerId);
    void PointerExit(int pointerId);
    bool isPressed() const { return pressedCount_ > 0; }
    bool isHovered() const { return hoveredCount_ > 0; }

protected:
    int pressedCount_ = 0;
    int hoveredCount_ = 0;
};

}  // namespace wl
