#pragma once
// The grip force of one tyre axis over one step. Engine-internal.
#include "platform/physics/WheelFrictionCurve.h"

namespace wl {

struct TyreAxis {
    const WheelFrictionCurve::Prepared& curve;
    float load;          // N pressing the tyre onto the ground
    float referenceSpeed;  // m/s that slip is measured against (≥ a floor)
    float staticShare;   // 0..1: near standstill the tyre holds like static friction
    bool slipIsAngle;    // sideways: slip is an angle, atan(slip speed / reference)
};

// Force (N) along the axis, of the sign of slipSpeed (the sliding speed it works
// against, m/s), such that the curve at the slip left after the step gives that force.
// inverseMass: sliding speed change per N·s (body, ground and, forward, the wheel's
// spin). It never exceeds the force that stops the sliding within the step, so grip
// cannot overshoot however stiff the curve is.
float SolveTyreForce(float slipSpeed, float inverseMass, float dt, const TyreAxis& axis);

}  // namespace wl
