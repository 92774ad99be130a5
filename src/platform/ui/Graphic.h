#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace wl {

// Base of the visible widgets (Text, Image): a colour, a fade alpha that
// CrossFadeAlpha tweens, and whether pointers hit it.
//
// What is drawn has alpha = color.a x fade alpha x every CanvasGroup alpha above.
// Pointers hit a graphic whatever its alpha (a transparent full-screen image still
// catches them): set raycastTarget false on overlays that must let touches through.
class Graphic : public Component {
public:
    Vec4 color{1.f, 1.f, 1.f, 1.f};  // r, g, b, a in 0..1
    bool raycastTarget = true;

    void Awake() override;
    void OnDisable() override;

    // Tweens the fade alpha from its current value to `alpha` over `duration`
    // seconds, of real time when ignoreTimeScale is true (it runs on while the game
    // is paused) or of game time otherwise. A duration of 0 or less, or a widget that
    // is not active, takes the value at once. A new call replaces a running tween.
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    float fadeAlpha() const { return fadeAlpha_; }
    void SetFadeAlpha(float alpha);  // sets it at once, ending any tween
    bool isFading() const { return tweening_; }

    // Alpha as drawn: color.a x fade alpha x CanvasGroup alphas above.
    float EffectiveAlpha() const;
    // Colour as drawn (rgb of color, EffectiveAlpha as a).
    Vec4 EffectiveColor() const;

    // Advances the tween by one frame (the UI system calls it each frame).
    void TickFade(float gameDelta, float realDelta);

private:
    friend class UISystem;
    float fadeAlpha_ = 1.f;
    bool tweening_ = false;
    bool fadeListed_ = false;  // on the UI system's list of fades to advance
    bool tweenRealTime_ = true;
    float tweenFrom_ = 1.f;
    float tweenTo_ = 1.f;
    float tweenDuration_ = 0.f;  // s
    float tweenElapsed_ = 0.f;   // s
};

}  // namespace wl
