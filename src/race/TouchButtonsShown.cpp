/*
 * Works out visibility afresh each frame and applies it to the group's alpha and raycast blocking
 * together.
 */
#include "race/TouchButtonsShown.h"

#include "platform/input/Input.h"
#include "platform/ui/CanvasGroup.h"

namespace wl {

void TouchButtonsShown::Start() { Apply(); }

void TouchButtonsShown::Update()
{
    // Latched: automatic mode keeps the buttons after the finger lifts.
    if (!touched_ && Input::touchCount() > 0) touched_ = true;
    Apply();
}

void TouchButtonsShown::Apply()
{
    shown_ = mode == Mode::Always || (mode == Mode::Automatic && (touchScreen || touched_));
    if (!group) return;
    group->alpha = shown_ ? 1.f : 0.f;
    group->blocksRaycasts = shown_;
}

}  // namespace wl
