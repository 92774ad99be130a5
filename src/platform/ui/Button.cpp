/*
 * Tracks holding pointers by id, so a repeated down, or an up without a down, fires nothing.
 */
#include "platform/ui/Button.h"

namespace wl {

void Button::PointerDown(int pointerId)
{
    if (!IsInteractable() || held_.contains(pointerId)) return;
    Selectable::PointerDown(pointerId);
    held_.insert(pointerId);
    onPointerDown.Invoke();
}

void Button::PointerUp(int pointerId, bool releasedOverThis)
{
    if (!held_.erase(pointerId)) return;
    Selectable::PointerUp(pointerId, releasedOverThis);
    onPointerUp.Invoke();
    if (releasedOverThis && IsInteractable()) onClick.Invoke();
}

void Button::ReleaseAll()
{
    // The set is emptied before any handler runs, so a handler calling ReleaseAll again finds
    // nothing held.
    const std::set<int> pointers = std::move(held_);
    held_.clear();
    pressedCount_ = 0;
    for (size_t i = 0; i < pointers.size(); ++i) onPointerUp.Invoke();
}

}  // namespace wl
