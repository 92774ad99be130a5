#include "platform/physics/TyreForce.h"

#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace wl {

float SolveTyreForce(float slipSpeed, float inverseMass, float dt, const TyreAxis& axis)
{
    if (slipSpeed == 0.f || axis.load <= 0.f || inverseMass <= 0.f || dt <= 0.f) return 0.f;
    const float speed = std::fabs(slipSpeed);
    const float stop = speed / (dt * inverseMass);  // N that ends the sliding this step
    const float staticGrip = axis.curve.peak * axis.staticShare;
    const WheelFrictionCurve::Prepared& curve = axis.curve;
    const float perNewton = dt * inverseMass;            // sliding speed one N takes off this step
    const float perSpeed = 1.f / axis.referenceSpeed;
    auto grip = [&](float force) {
        const float left = std::max(0.f, speed - force * perNewton);
        const float ratio = left * perSpeed;
        const float slip = axis.slipIsAngle ? math::Atan(ratio) : ratio;
        return axis.load * std::max(curve(slip), staticGrip);
    };
    const float atStop = grip(stop) - stop;
    if (atStop >= 0.f) return std::copysign(stop, slipSpeed);
    // g(F) = grip(F) − F is ≥ 0 at 0 and < 0 at stop: close in on its root by false
    // position, halving the stale end's value each time (Illinois), to 0.1 % of stop.
    // Where the grip is flat (static grip, or the curve's tail) g is a straight line,
    // the first estimate lands on the root and the ends stop closing in: a value that
    // small is the root.
    float lo = 0.f, glo = grip(0.f), loValue = glo;
    float hi = stop, ghi = atStop, hiValue = ghi;  // the *Value are g itself, never halved
    int side = 0;
    const float onRoot = 1e-4f * stop;
    for (int i = 0; i < 12 && hi - lo > 1e-3f * stop; ++i) {
        const float mid = (glo - ghi) > 0.f ? lo + glo * (hi - lo) / (glo - ghi) : 0.5f * (lo + hi);
        const float g = grip(mid) - mid;
        if (std::fabs(g) <= onRoot) return std::copysign(mid, slipSpeed);
        if (g > 0.f) {
            lo = mid;
            glo = loValue = g;
            if (side == -1) ghi *= 0.5f;
            side = -1;
        } else {
            hi = mid;
            ghi = hiValue = g;
            if (side == 1) glo *= 0.5f;
            side = 1;
        }
    }
    // Closed in: the end that cannot overshoot. Out of rounds: the end nearer its root.
    if (hi - lo <= 1e-3f * stop || loValue <= -hiValue) return std::copysign(lo, slipSpeed);
    return std::copysign(hi, slipSpeed);
}

}  // namespace wl
