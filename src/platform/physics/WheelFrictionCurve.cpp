/*
 * Evaluates tyre grip in two joined pieces, a parabola up to the extremum and a smoothstep down to
 * the asymptote, from values that Prepared copies out of the curve.
 */
#include "platform/physics/WheelFrictionCurve.h"

#include <algorithm>
#include <cmath>

namespace wl {

// Negative stiffness counts as 0, and a piece without width gets the factor 0 instead of a
// division by zero.
WheelFrictionCurve::Prepared::Prepared(const WheelFrictionCurve& c)
    : extremumSlip(c.extremumSlip), asymptoteSlip(c.asymptoteSlip),
      extremum(c.extremumValue * std::max(c.stiffness, 0.f)), asymptote(c.asymptoteValue * std::max(c.stiffness, 0.f)),
      toRise(c.extremumSlip > 0.f ? 1.f / c.extremumSlip : 0.f),
      toFall(c.asymptoteSlip > c.extremumSlip ? 1.f / (c.asymptoteSlip - c.extremumSlip) : 0.f), peak(c.Peak())
{
}

float WheelFrictionCurve::Prepared::operator()(float slip) const
{
    const float s = std::fabs(slip);
    if (extremumSlip <= 0.f) return asymptote;
    if (s <= extremumSlip) {
        // Rises steeply from zero and flattens into the extremum.
        const float t = s * toRise;
        // Slip 0.2 with an extremum at 0.4 gives t = 0.5 and 0.75 of the peak. The slope is zero
        // at t = 1, where the smoothstep also starts flat, so the pieces meet without a kink.
        return extremum * t * (2.f - t);
    }
    if (s >= asymptoteSlip || asymptoteSlip <= extremumSlip) return asymptote;
    const float t = (s - extremumSlip) * toFall;
    const float smooth = t * t * (3.f - 2.f * t);
    return extremum + (asymptote - extremum) * smooth;
}

float WheelFrictionCurve::Peak() const { return std::max(extremumValue, asymptoteValue) * std::max(stiffness, 0.f); }

}  // namespace wl
