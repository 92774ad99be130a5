#pragma once
#include "platform/core/Math.h"

namespace wl {

class Collider;

// Where and how a wheel touches the ground, from the last physics step.
struct WheelHit {
    Vec3 point{0.f};        // contact point, world, m
    Vec3 normal{0.f};       // ground normal, world
    Vec3 forwardDir{0.f};   // rolling direction along the ground, world
    Vec3 sidewaysDir{0.f};  // right of the rolling direction along the ground, world
    float force = 0.f;      // suspension force, N
    // (wheel surface speed − ground speed) / ground speed along forwardDir: positive
    // when the wheel spins faster than the ground (wheelspin), −1 when locked.
    float forwardSlip = 0.f;
    // Slip angle, rad: positive when the contact patch slides toward sidewaysDir.
    float sidewaysSlip = 0.f;
    Collider* collider = nullptr;  // the ground
};

}  // namespace wl
