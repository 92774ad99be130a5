#pragma once
#include "platform/core/Math.h"

namespace wl {

class Collider;
class RigidBody;
class Transform;

// What a ray or sweep query hit.
struct RaycastHit {
    Vec3 point{0.f};      // world position of the hit, m
    Vec3 normal{0.f};     // surface normal at the hit, world, unit length
    float distance = 0.f; // m from the query's origin along its direction
    Collider* collider = nullptr;
    RigidBody* rigidbody = nullptr;  // the body the collider moves with; null when static
    Transform* transform = nullptr;  // the body's transform, or the collider's when static
};

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction {
    UseGlobal,  // as Physics::queriesHitTriggers() says
    Ignore,
    Collide,
};

}  // namespace wl
