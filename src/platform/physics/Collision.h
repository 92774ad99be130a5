#pragma once
#include "platform/core/Math.h"

#include <vector>

namespace wl {

class Collider;
class GameObject;
class RigidBody;
class Transform;

// One point of contact between two colliders, seen from the receiving side.
struct ContactPoint {
    Vec3 point{0.f};           // world position, m
    Vec3 normal{0.f};          // unit, pointing from the other collider toward this one
    float separation = 0.f;    // m; negative while the surfaces overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// A contact between two colliders, as handed to OnCollisionEnter/Stay/Exit. Pointers
// are valid during the callback only.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    RigidBody* rigidbody = nullptr;    // the other collider's body; null when it is static
    GameObject* gameObject = nullptr;  // the other body's object, or the other collider's when static
    Transform* transform = nullptr;    // that object's transform
    // Velocity of the other body minus this one's at the start of the step, m/s
    // (a falling ball sees the ground coming up at it).
    Vec3 relativeVelocity{0.f};
    // Total normal impulse the solver applied to this side to resolve the pair during
    // the step (friction not included), N·s. A resting contact carries weight × step;
    // Exit events carry zero.
    Vec3 impulse{0.f};
    std::vector<ContactPoint> contacts;  // empty in Exit events

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<size_t>(index)); }
};

}  // namespace wl
