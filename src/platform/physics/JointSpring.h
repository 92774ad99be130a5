#pragma once

namespace wl {

// A wheel's suspension spring. The spring also carries the wheel's share of the body's
// weight, so at rest the wheel sits at targetPosition whatever the stiffness.
struct JointSpring {
    float spring = 35000.f;       // N/m
    float damper = 4500.f;        // N·s/m
    float targetPosition = 0.5f;  // rest point along the travel: 0 fully extended, 1 fully compressed
};

}  // namespace wl
