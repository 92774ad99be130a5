/*
 * Holds UTF-8 text that is typed and erased at its end. Append and Backspace build a changed copy
 * and hand it to SetText, which applies the limit, updates the two Text widgets and fires
 * onValueChanged only when the text differs. Writing the public text member directly skips all of
 * that.
 */
#include "platform/ui/InputField.h"

#include "platform/ui/Text.h"

namespace wl {

namespace {

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "é" is C3 A9, two bytes, and
// counts as 1.
size_t CodePoints(std::string_view s)
{
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

void InputField::Start() { Refresh(); }

void InputField::OnDisable()
{
    focused_ = false;
    Selectable::OnDisable();
}

void InputField::ActivateInputField()
{
    if (IsInteractable()) focused_ = true;
}

void InputField::DeactivateInputField()
{
    if (!focused_) return;
    // Cleared before the event, so a listener that calls DeactivateInputField again doesn't fire
    // it a second time.
    focused_ = false;
    onEndEdit.Invoke(text);
}

void InputField::Append(std::string_view typed)
{
    std::string next = text;
    for (size_t i = 0; i < typed.size();) {
        // Copy one whole UTF-8 sequence at a time so the limit never splits one.
        size_t len = 1;
        while (i + len < typed.size() && (static_cast<unsigned char>(typed[i + len]) & 0xC0) == 0x80) ++len;
        const std::string_view cp = typed.substr(i, len);
        i += len;
        if (cp == "\r" || cp == "\n") continue;
        if (characterLimit > 0 && CodePoints(next) >= static_cast<size_t>(characterLimit)) break;
        next += cp;
    }
    SetText(std::move(next));
}

void InputField::Backspace()
{
    if (text.empty()) return;
    std::string next = text;
    // Steps back over continuation bytes to the lead byte: for "aé" (3 bytes) cut goes from 2 to
    // 1, leaving "a".
    size_t cut = next.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(next[cut]) & 0xC0) == 0x80) --cut;
    next.erase(cut);
    SetText(std::move(next));
}

void InputField::SetText(std::string value)
{
    // The limit holds however the text arrives; a cut never splits a UTF-8 sequence.
    if (characterLimit > 0 && CodePoints(value) > static_cast<size_t>(characterLimit)) {
        size_t kept = 0, end = 0;
        for (; end < value.size(); ++end) {
            if ((static_cast<unsigned char>(value[end]) & 0xC0) == 0x80) continue;
            // Stops at the lead byte of the first character over the limit: "aéb" with a limit of
            // 2 stops at end = 3 and keeps "aé".
            if (kept == static_cast<size_t>(characterLimit)) break;
            ++kept;
        }
        value.resize(end);
    }
    if (value == text) {
        Refresh();
        return;
    }
    text = std::move(value);
    Refresh();
    onValueChanged.Invoke(text);
}

void InputField::PointerUp(int pointerId, bool releasedOverThis)
{
    const bool wasPressed = isPressed();
    Selectable::PointerUp(pointerId, releasedOverThis);
    if (wasPressed && releasedOverThis) ActivateInputField();
}

void InputField::Refresh()
{
    if (textComponent) textComponent->text = text;
    if (placeholder) placeholder->SetEnabled(text.empty());
}

}  // namespace wl
