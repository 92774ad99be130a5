/*
 * Keeps a chosen index into a list of options, copies that option's text to the caption and tracks
 * whether the list is open. Both setters pass through one range check, and AddOptions and
 * ClearOptions refresh the caption themselves. Code that edits the public options vector directly
 * has to call RefreshShownValue afterwards.
 */
#include "platform/ui/Dropdown.h"

#include "platform/core/Log.h"
#include "platform/ui/Text.h"

#include <string>

namespace wl {

void Dropdown::Start() { RefreshShownValue(); }

bool Dropdown::Accept(int v) const
{
    if (v >= 0 && v < static_cast<int>(options.size())) return true;
    Log::Warning("Dropdown " + name() + ": option " + std::to_string(v) + " is out of range (it has " +
                 std::to_string(options.size()) + " options); ignored");
    return false;
}

void Dropdown::SetValue(int v)
{
    if (!Accept(v)) return;
    const bool changed = v != value_;
    value_ = v;
    RefreshShownValue();
    // The index and the caption are already updated here, so a listener that reads value() sees
    // the new choice.
    if (changed) onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int v)
{
    if (!Accept(v)) return;
    value_ = v;
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts)
{
    for (const std::string& t : texts) options.push_back({t, {}});
    RefreshShownValue();
}

void Dropdown::ClearOptions()
{
    options.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue()
{
    if (!captionText) return;
    captionText->text = value_ >= 0 && value_ < static_cast<int>(options.size()) ? options[static_cast<size_t>(value_)].text
                                                                                  : std::string();
}

void Dropdown::Show()
{
    if (IsInteractable() && !options.empty()) expanded_ = true;
}

void Dropdown::Hide() { expanded_ = false; }

void Dropdown::OnDisable()
{
    Hide();
    Selectable::OnDisable();
}

ScreenRect Dropdown::OptionRect(int index, const ScreenRect& dropdownRect) const
{
    ScreenRect r = dropdownRect;
    // Row 0 starts at the dropdown's bottom edge: with y 100 and height 40, row 2 starts at 140 +
    // 80 = 220.
    r.y = dropdownRect.yMax() + dropdownRect.height * static_cast<float>(index);
    return r;
}

int Dropdown::OptionAt(Vec2 point, const ScreenRect& dropdownRect) const
{
    for (int i = 0; i < static_cast<int>(options.size()); ++i)
        if (OptionRect(i, dropdownRect).Contains(point)) return i;
    return -1;
}

void Dropdown::PointerUp(int pointerId, bool releasedOverThis)
{
    // Read before the base class handles the release, since that call may change the pressed
    // state.
    const bool wasPressed = isPressed();
    Selectable::PointerUp(pointerId, releasedOverThis);
    if (!wasPressed || !releasedOverThis || !IsInteractable()) return;
    if (expanded_) Hide();
    else Show();
}

}  // namespace wl
