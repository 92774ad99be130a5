#pragma once

namespace wl {

// Surface of a collider. Two touching surfaces use the average of each value.
struct PhysicMaterial {
    float friction = 0.6f;    // Coulomb coefficient: 0 slides like ice, 1 grips like rubber
    float bounciness = 0.f;   // share of the approach speed returned, 0..1 (impacts above 2 m/s)
};

}  // namespace wl
