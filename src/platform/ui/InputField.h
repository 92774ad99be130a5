#pragma once
#include "platform/ui/Event.h"
#include "platform/ui/Selectable.h"

#include <string>

namespace wl {

class Text;

// A one-line text entry. A click focuses it; typed text is appended, backspace
// removes the last character, Return (or focusing elsewhere) ends the edit and
// fires onEndEdit with the text.
class InputField : public Selectable {
public:
    std::string text;
    int characterLimit = 0;           // characters (UTF-8 code points); 0: no limit
    Text* textComponent = nullptr;    // shows `text`, if set
    Text* placeholder = nullptr;      // shown while `text` is empty, if set
    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;

    void Start() override;
    void OnDisable() override;

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();  // ends the edit (fires onEndEdit) if focused
    // Hiding the field drops the focus without ending the edit.

    // Editing, as the UI system feeds it from the keyboard while focused.
    void Append(std::string_view typed);
    void Backspace();
    // Replaces the whole text, cut to characterLimit (fires onValueChanged if it changed).
    void SetText(std::string value);

    void PointerUp(int pointerId, bool releasedOverThis) override;

private:
    void Refresh();
    bool focused_ = false;
};

}  // namespace wl
