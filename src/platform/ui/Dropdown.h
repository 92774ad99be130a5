#pragma once
#include "platform/ui/Event.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

#include <string>
#include <vector>

namespace wl {

class Text;

// A drop-down list: shows the chosen option's text; a click opens the list of
// options below it and a click on an option chooses it.
// Setting `value` outside the options is ignored with a debug log line.
class Dropdown : public Selectable {
public:
    struct OptionData {
        std::string text;
        std::string image;  // texture id, may be empty
    };

    std::vector<OptionData> options;
    Text* captionText = nullptr;  // shows the chosen option's text, if set
    Event<int> onValueChanged;

    void Start() override;

    int value() const { return value_; }
    // Chooses option v and fires onValueChanged if it changed.
    void SetValue(int v);
    void SetValueWithoutNotify(int v);

    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    // Puts the chosen option's text into captionText.
    void RefreshShownValue();

    // The open list, drawn over everything: one row per option under the dropdown,
    // each as high as the dropdown itself.
    bool isExpanded() const { return expanded_; }
    void Show();
    void Hide();
    ScreenRect OptionRect(int index, const ScreenRect& dropdownRect) const;
    // The option row under a screen point, or -1.
    int OptionAt(Vec2 point, const ScreenRect& dropdownRect) const;

    void PointerUp(int pointerId, bool releasedOverThis) override;

    void OnDisable() override;

private:
    bool Accept(int v) const;
    int value_ = 0;
    bool expanded_ = false;
};

}  // namespace wl
