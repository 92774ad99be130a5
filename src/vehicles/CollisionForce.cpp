/*
 * Divides impulse by step time: 300 N·s over 0.02 s gives 15000 N.
 */
#include "vehicles/CollisionForce.h"

#include "platform/core/Time.h"
#include "platform/physics/Collision.h"

namespace wl {

float CollisionForce(const Collision& collision) { return glm::length(collision.impulse) / Time::fixedDeltaTime; }

}  // namespace wl
