#pragma once
#include "platform/ui/Event.h"
#include "platform/ui/Selectable.h"

namespace wl {

class RectTransform;

// A bar showing a value between minValue and maxValue; the HUD gauges use it.
// The value is kept within the range. fillRect, if set, is stretched from the
// left edge of its parent to the value's share of the width.
class Slider : public Selectable {
public:
    float minValue = 0.f;
    float maxValue = 1.f;
    bool wholeNumbers = false;
    RectTransform* fillRect = nullptr;
    Event<float> onValueChanged;

    Slider() { interactable = false; }
    void Start() override;

    float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // The value's share of the range, 0..1.
    float normalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }

private:
    float Constrain(float v) const;
    void UpdateFill();
    float value_ = 0.f;
};

}  // namespace wl
