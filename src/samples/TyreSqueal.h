#pragma once
#include "platform/core/Component.h"

#include <vector>

namespace wl {

class AudioSource;
class RigidBody;
class WheelCollider;
struct WheelHit;

// Tyre squeal of a car, placed at the car: one looping squeal whose volume and
// pitch follow the slip its wheels report (the most slipping grounded wheel), so a
// slide squeals, wheelspin and locked brakes chirp, and rolling grip is silent.
class TyreSqueal : public Component {
public:
    std::vector<WheelCollider*> wheels;  // the car's; found under the object at Start when empty
    AudioSource* source = nullptr;       // made on the object at Start when missing
    float maxVolume = 0.55f;
    float fullSpeed = 6.f;               // m/s; slower cars squeal proportionally less

    void Start() override;
    void LateUpdate() override;  // after every Update, as CarAudio

    // How hard one tyre slides, 0..1: slip angles from about 6 to 20 degrees, or
    // forward slip from a quarter to nine tenths (spin or lock).
    static float SlipAmount(const WheelHit& hit);
    float amount() const { return amount_; }  // 0..1, this frame

private:
    RigidBody* body_ = nullptr;
    float amount_ = 0.f;
};

}  // namespace wl
