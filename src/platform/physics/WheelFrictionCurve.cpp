#include "platform/physics/WheelFrictionCurve.h"

#include <algorithm>
#include <cmath>

namespace wl {

float WheelFrictionCurve::Evaluate(float slip) const
{
    const float s = std::fabs(slip);
    const float k = std::max(stiffness, 0.f);
    if (extremumSlip <= 0.f) return asymptoteValue * k;
    if (s <= extremumSlip) {
        // Rises steeply from zero and flattens into the extremum.
        const float t = s / extremumSlip;
        return extremumValue * t * (2.f - t) * k;
    }
    if (s >= asymptoteSlip || asymptoteSlip <= extremumSlip) return asymptoteValue * k;
    const float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    const float smooth = t * t * (3.f - 2.f * t);
    return (extremumValue + (asymptoteValue - extremumValue) * smooth) * k;
}

float WheelFrictionCurve::Peak() const { return std::max(extremumValue, asymptoteValue) * std::max(stiffness, 0.f); }

}  // namespace wl
