/*
 * Evaluates a curve by finding the two keys around a time and blending their values and tangents.
 * The lookup is a binary search, so the constructors and AddKey sort the keys after each change.
 */
#include "platform/core/Curve.h"

#include <algorithm>

namespace wl {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : keys_(keys) { Sort(); }
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { Sort(); }

void AnimationCurve::Sort()
{
    // Stable, so keys with equal times stay in the order they were added.
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void AnimationCurve::AddKey(Keyframe key)
{
    keys_.push_back(key);
    Sort();
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1)
{
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
    return AnimationCurve{{t0, v0, 0.f, slope}, {t1, v1, slope, 0.f}};
}

float AnimationCurve::Evaluate(float t) const
{
    if (keys_.empty()) return 0.f;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // The two checks above leave t strictly inside the range, so hi is neither the first key nor
    // the end.
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
    const Keyframe& k1 = *hi;
    const Keyframe& k0 = *(hi - 1);
    float dt = k1.time - k0.time;
    if (dt <= 0.f) return k1.value;
    float s = (t - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // For Linear(0, 0, 2, 4) at t = 1, s is 0.5 and the terms are 0 + 0.5 + 2 - 0.5 = 2, on the
    // line.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace wl
