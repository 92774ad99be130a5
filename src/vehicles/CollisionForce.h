#pragma once

namespace wl {

struct Collision;

// Mean force of a collision over the physics step that resolved it, in N: the
// magnitude of the total impulse on the contact pair (N·s) over the fixed step (s).
float CollisionForce(const Collision& collision);

}  // namespace wl
