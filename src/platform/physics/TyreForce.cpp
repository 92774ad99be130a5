#include "platform/physics/TyreForce.h"

#include <algorithm>
#include <cmath>

namespace wl {

float SolveTyreForce(float slipSpeed, float inverseMass, float dt, const TyreAxis& axis)
{
    if (slipSpeed == 0.f || axis.load <= 0.f || inverseMass <= 0.f || dt <= 0.f) return 0.f;
    const float speed = std::fabs(slipSpeed);
    const float stop = speed / (dt * inverseMass);  // N that ends the sliding this step
    const float staticGrip = axis.curve.Peak() * axis.staticShare;
    auto grip = [&](float force) {
        const float left = std::max(0.f, speed - force * dt * inverseMass);
        const float ratio = left / axis.referenceSpeed;
        const float slip = axis.slipIsAngle ? std::atan(ratio) : ratio;
        return axis.load * std::max(axis.curve.Evaluate(slip), staticGrip);
    };
    if (grip(stop) >= stop) return std::copysign(stop, slipSpeed);
    // grip(0) ≥ 0 and grip(stop) < stop: bisect for the force the curve agrees with.
    float lo = 0.f, hi = stop;
    for (int i = 0; i < 14; ++i) {
        const float mid = 0.5f * (lo + hi);
        if (grip(mid) > mid) lo = mid;
        else hi = mid;
    }
    return std::copysign(lo, slipSpeed);
}

}  // namespace wl
