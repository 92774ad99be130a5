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
    const float atStop = grip(stop) - stop;
    if (atStop >= 0.f) return std::copysign(stop, slipSpeed);
    // g(F) = grip(F) − F is ≥ 0 at 0 and < 0 at stop: close in on its root by false
    // position, halving the stale end's value each time (Illinois), to 0.1 % of stop.
    float lo = 0.f, glo = grip(0.f);
    float hi = stop, ghi = atStop;
    int side = 0;
    for (int i = 0; i < 12 && hi - lo > 1e-3f * stop; ++i) {
        const float mid = (glo - ghi) > 0.f ? lo + glo * (hi - lo) / (glo - ghi) : 0.5f * (lo + hi);
        const float g = grip(mid) - mid;
        if (g > 0.f) {
            lo = mid;
            glo = g;
            if (side == -1) ghi *= 0.5f;
            side = -1;
        } else {
            hi = mid;
            ghi = g;
            if (side == 1) glo *= 0.5f;
            side = 1;
        }
    }
    return std::copysign(lo, slipSpeed);
}

}  // namespace wl
