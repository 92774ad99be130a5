/*
 * Holds a value inside its range and sizes the fill bar to match; both setters go through
 * Constrain and UpdateFill.
 */
#include "platform/ui/Slider.h"

#include "platform/ui/RectTransform.h"

#include <cmath>

namespace wl {

void Slider::Start()
{
    value_ = Constrain(value_);
    UpdateFill();
}

float Slider::Constrain(float v) const
{
    // The bounds may be given in either order. NaN would slip through comparisons, so it becomes
    // the lower bound.
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = math::Clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v)
{
    v = Constrain(v);
    // Compared after constraining: setting 5 on a 0..1 slider already at 1 raises no event.
    const bool changed = v != value_;
    value_ = v;
    UpdateFill();
    if (changed) onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v)
{
    value_ = Constrain(v);
    UpdateFill();
}

float Slider::normalizedValue() const
{
    // An empty range would mean dividing by zero.
    if (minValue == maxValue) return 0.f;
    return math::InverseLerp(minValue, maxValue, value_);
}

void Slider::UpdateFill()
{
    if (!fillRect) return;
    fillRect->anchorMin = {0.f, fillRect->anchorMin.y};
    fillRect->anchorMax = {normalizedValue(), fillRect->anchorMax.y};
}

}  // namespace wl
