/*
 * Keeps the press and hover state from which a widget's look is chosen. Pointer calls move two
 * counters, and currentState ranks them together with IsInteractable; the state is computed on
 * demand, so there is nothing to refresh when a flag changes.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/Scene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UISystem.h"

namespace wl {

Vec4 ColorBlock::For(SelectionState state) const
{
    switch (state) {
    case SelectionState::Highlighted: return highlightedColor;
    case SelectionState::Pressed: return pressedColor;
    case SelectionState::Disabled: return disabledColor;
    case SelectionState::Normal: break;
    }
    return normalColor;
}

void Selectable::Awake()
{
    // Called only for its side effect: the scene gets its UI system.
    UIOf(scene());
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnDisable()
{
    // A PointerExit may still arrive after this; its check for zero keeps the count from going
    // negative.
    hoveredCount_ = 0;
}

bool Selectable::IsInteractable() const
{
    return interactable && isActiveAndEnabled() && !destroyPending() &&
           CanvasGroup::GroupsAllowInteraction(gameObject());
}

SelectionState Selectable::currentState() const
{
    // The order is the priority: a widget disabled while held shows as disabled, not pressed.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pressedCount_ > 0) return SelectionState::Pressed;
    if (hoveredCount_ > 0) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::PointerDown(int) { ++pressedCount_; }

void Selectable::PointerUp(int, bool)
{
    if (pressedCount_ > 0) --pressedCount_;
}

void Selectable::PointerEnter(int) { ++hoveredCount_; }

void Selectable::PointerExit(int)
{
    if (hoveredCount_ > 0) --hoveredCount_;
}

}  // namespace wl
