#pragma once

namespace wl {

// Tyre grip against slip: rises from 0 to the extremum, falls to the asymptote and
// stays there. The slip is that of WheelHit: along the rolling direction the slip
// ratio (no unit), sideways the slip angle in rad. Values are force per newton of
// wheel load (N/N), times stiffness.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;    // slip at peak grip: ratio forward, rad sideways
    float extremumValue = 1.f;    // N/N at the peak
    float asymptoteSlip = 0.8f;   // slip from which grip stays flat: ratio forward, rad sideways
    float asymptoteValue = 0.5f;  // N/N beyond asymptoteSlip
    float stiffness = 1.f;        // multiplier of both values

    // The curve with its divisions done once, for evaluating it many times in a row
    // (the tyre solver does, several times per wheel and step).
    struct Prepared {
        explicit Prepared(const WheelFrictionCurve& curve);
        float operator()(float slip) const;  // the sign is ignored

        float extremumSlip, asymptoteSlip, extremum, asymptote, toRise, toFall;
        float peak;  // Peak()
    };

    // Grip at a slip magnitude (the sign is ignored).
    float Evaluate(float slip) const { return Prepared(*this)(slip); }
    // The largest grip the curve gives.
    float Peak() const;

    bool operator==(const WheelFrictionCurve&) const = default;

    static WheelFrictionCurve DefaultForward() { return {0.4f, 1.f, 0.8f, 0.5f, 1.f}; }
    static WheelFrictionCurve DefaultSideways() { return {0.2f, 1.f, 0.5f, 0.75f, 1.f}; }
};

}  // namespace wl
