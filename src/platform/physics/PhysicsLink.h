#pragma once

namespace wl {

class Collider;
class RigidBody;

// What a Bullet collision object stands for (its user pointer): the compound shape of
// a body, whose children are the body's colliders, or one collider of its own (a
// static collider or a trigger).
struct PhysicsLink {
    RigidBody* body = nullptr;
    Collider* collider = nullptr;
};

}  // namespace wl
