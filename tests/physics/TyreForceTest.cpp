// The grip one tyre axis gives over a step must be a root of "force = grip at the slip
// that force leaves", and never more than the force that stops the slide. Near
// standstill the static grip makes that relation a straight line, where the search
// once ended on no force at all.
#include "platform/physics/TyreForce.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace wl {
namespace {

TEST(TyreForce, GripIsTheForceTheSlipItLeavesGivesForAnySlideAndLoad)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(0.f, 1.f);
    constexpr float dt = 0.02f;
    int flatLines = 0;
    for (int n = 0; n < 20000; ++n) {
        WheelFrictionCurve curve = n % 2 ? WheelFrictionCurve::DefaultForward() : WheelFrictionCurve::DefaultSideways();
        curve.stiffness = 0.5f + 1.5f * u(rng);
        const float speed = 0.01f + 30.f * u(rng) * u(rng);  // m/s of sliding, mostly slow
        const float reference = std::max(speed, 1.f);
        const float share = std::max(0.f, 1.f - speed);  // static grip below 1 m/s, as the wheel sets it
        const WheelFrictionCurve::Prepared prepared(curve);
        const TyreAxis axis{prepared, 500.f + 6000.f * u(rng), reference, share, n % 2 == 0};
        const float inverseMass = 0.0005f + 0.01f * u(rng);
        const float sign = n % 3 ? 1.f : -1.f;

        const float f = sign * SolveTyreForce(sign * speed, inverseMass, dt, axis);
        const float stop = speed / (dt * inverseMass);
        ASSERT_GE(f, 0.f) << "case " << n;
        ASSERT_LE(f, stop * 1.0001f) << "case " << n;
        const float left = std::max(0.f, speed - f * dt * inverseMass) / reference;
        const float slip = axis.slipIsAngle ? std::atan(left) : left;
        const float grip = axis.load * std::max(curve.Evaluate(slip), curve.Peak() * share);
        if (f < stop * 0.999f) {
            ASSERT_NEAR(f, grip, std::max(2e-3f * stop, 1e-2f * grip)) << "case " << n;
        }
        flatLines += share > 0.f && grip == axis.load * curve.Peak() * share;
    }
    EXPECT_GT(flatLines, 100);  // the static-grip cases were there
}

}  // namespace
}  // namespace wl
