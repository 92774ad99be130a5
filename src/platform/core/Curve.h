#pragma once
#include <vector>

namespace wl {

struct Keyframe {
    float time = 0.f;
    float value = 0.f;
    float inTangent = 0.f;   // dvalue/dtime arriving at the key
    float outTangent = 0.f;  // dvalue/dtime leaving the key
};

// A keyed curve: cubic Hermite between keys, held at the first/last value outside
// the keyed range. Keys are kept sorted by time.
class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    float Evaluate(float time) const;
    void AddKey(Keyframe key);
    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);

private:
    void Sort();
    std::vector<Keyframe> keys_;
};

}  // namespace wl
