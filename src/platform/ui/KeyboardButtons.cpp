#include "platform/ui/KeyboardButtons.h"

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <cmath>

namespace wl {

bool KeyboardButtons::isHolding(std::string_view button) const
{
    auto it = holding_.find(button);
    return it != holding_.end() && it->second;
}

bool KeyboardButtons::AxisHeld(size_t index)
{
    const Hold& h = holds[index];
    if (h.axis.empty() || h.threshold == 0.f) return false;
    const float along = Input::GetAxis(h.axis) * (h.threshold > 0.f ? 1.f : -1.f);  // towards the threshold's side
    const float at = std::fabs(h.threshold);
    bool& latched = axisLatched_[index];
    latched = latched ? along > at - AxisHysteresis : along >= at;
    return latched;
}

Button* KeyboardButtons::UsableButton(std::string_view name) const
{
    return scene().FindFirstOfType<Button>([&](const Button& b) { return b.gameObject().name == name && b.IsInteractable(); });
}

void KeyboardButtons::Update()
{
    // Until a key or an axis is fed (never, in a headless race) none can hold a button,
    // and with none held there is nothing to let go either; the axes' latches see 0.
    if (!Input::keysOrAxesFed() && std::none_of(holding_.begin(), holding_.end(), [](const auto& h) { return h.second; })) {
        for (auto& [index, latched] : axisLatched_) latched = latched && 0.f > std::fabs(holds[index].threshold) - AxisHysteresis;
        return;
    }
    UISystem& ui = UIOf(scene());
    const bool typing = ui.focusedInputField() != nullptr;

    // Every input of a button counts: it is wanted while any of them holds it. The
    // table is short, so a list in name order does without a map built every frame.
    thread_local std::vector<std::pair<std::string_view, bool>> wanted;
    wanted.clear();
    for (size_t i = 0; i < holds.size(); ++i) {
        const Hold& h = holds[i];
        const bool key = std::any_of(h.keys.begin(), h.keys.end(), [](const std::string& k) { return Input::GetKey(k); });
        const bool axis = AxisHeld(i);
        auto it = std::find_if(wanted.begin(), wanted.end(), [&](const auto& w) { return w.first == h.button; });
        if (it == wanted.end()) it = wanted.insert(wanted.end(), {h.button, false});
        it->second = it->second || key || axis;
    }
    std::sort(wanted.begin(), wanted.end());
    for (const auto& [name, want] : wanted) {
        auto found = holding_.find(name);
        if (!want && (found == holding_.end() || !found->second)) continue;  // nothing to press or let go
        if (found == holding_.end()) found = holding_.emplace(std::string(name), false).first;
        bool& held = found->second;
        Button* button = UsableButton(name);
        // Let go when no input wants it, and when it can't be used now (hidden,
        // disabled, gone, or let go by the UI): pressed again once it can.
        if (held && (!want || !button || button->heldPointerCount() == 0)) {
            ui.PressUp(name);
            held = false;
        }
        if (!held && want && button && !typing) held = ui.PressDown(name);
    }

    if (typing) return;
    for (const Tap& t : taps) {
        const bool down = std::any_of(t.keys.begin(), t.keys.end(), [](const std::string& k) { return Input::GetKeyDown(k); });
        if (!down) continue;
        for (const std::string& name : t.buttons)
            if (UsableButton(name)) {
                ui.Click(name);
                break;
            }
    }
}

void KeyboardButtons::ReleaseAll()
{
    UISystem& ui = UIOf(scene());
    for (auto& [name, held] : holding_)
        if (held) ui.PressUp(name);
    holding_.clear();
    axisLatched_.clear();
}

void KeyboardButtons::OnDisable()
{
    // Switched off or removed during play: let go of what it holds. When the whole
    // scene is being unloaded (still enabled and active), nothing is released.
    if (!isActiveAndEnabled() || destroyPending()) {
        ReleaseAll();
        return;
    }
    holding_.clear();
    axisLatched_.clear();
}

}  // namespace wl
