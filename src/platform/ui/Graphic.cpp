/*
 * Computes a widget's drawn alpha and runs its fades. CrossFadeAlpha records start, target and
 * duration and puts the widget on the UI system's list; TickFade then moves the fade alpha along,
 * and SetFadeAlpha ends the tween.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/Scene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UISystem.h"

namespace wl {

void Graphic::Awake() { UIOf(scene()); }

// A fade asked for is not left half-way when the widget is hidden.
void Graphic::OnDisable()
{
    if (tweening_) SetFadeAlpha(tweenTo_);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale)
{
    alpha = math::Clamp01(alpha);
    // Taking a zero duration here also keeps TickFade from dividing by it.
    if (duration <= 0.f || !isActiveAndEnabled()) {
        SetFadeAlpha(alpha);
        return;
    }
    tweening_ = true;
    tweenRealTime_ = ignoreTimeScale;
    tweenFrom_ = fadeAlpha_;
    tweenTo_ = alpha;
    tweenDuration_ = duration;
    tweenElapsed_ = 0.f;
    // A widget still listed from an earlier fade is not added twice.
    if (!fadeListed_) UIOf(scene()).AddFade(*this);
}

void Graphic::SetFadeAlpha(float alpha)
{
    fadeAlpha_ = math::Clamp01(alpha);
    tweening_ = false;
}

void Graphic::TickFade(float gameDelta, float realDelta)
{
    if (!tweening_) return;
    tweenElapsed_ += tweenRealTime_ ? realDelta : gameDelta;
    const float t = math::Clamp01(tweenElapsed_ / tweenDuration_);
    // Linear: from 1 to 0 over 2 s, 0.5 s elapsed gives t = 0.25 and alpha 0.75.
    fadeAlpha_ = tweenFrom_ + (tweenTo_ - tweenFrom_) * t;
    if (t >= 1.f) SetFadeAlpha(tweenTo_);
}

float Graphic::EffectiveAlpha() const
{
    return math::Clamp01(color.a) * fadeAlpha_ * CanvasGroup::GroupAlpha(gameObject());
}

Vec4 Graphic::EffectiveColor() const { return {color.r, color.g, color.b, EffectiveAlpha()}; }

}  // namespace wl
