#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/PhysicsLink.h"

#include <cstdint>
#include <memory>

class btCollisionObject;

namespace wl {

class PhysicsWorld;
class RigidBody;
struct BuiltShape;

// Base of the components that give an object a physical surface. A collider moves with
// the nearest enabled RigidBody on its object or above it; without one it is static and
// follows its Transform. A trigger reports overlaps (OnTriggerEnter/Exit) instead of
// colliding. Shape settings may change at any time; the world rebuilds the shape before
// its next step. The object's scale is taken when the shape is built.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value);
    const PhysicMaterial& material() const { return material_; }
    void SetMaterial(const PhysicMaterial& value);
    // The body this collider moves with; null while static or not in a world.
    RigidBody* attachedRigidbody() const { return attached_; }

    void OnEnable() override;
    void OnDisable() override;

    // Engine side: the shape of the current settings with the given scale applied, or
    // null when the settings describe nothing solid. forDynamicBody asks for a shape a
    // moving body can carry (convex).
    virtual std::unique_ptr<BuiltShape> BuildShape(Vec3 scale, bool forDynamicBody) const = 0;

protected:
    // Shape settings changed: rebuild before the next step.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class ContactTracker;
    friend class RigidBody;

    bool isTrigger_ = false;
    PhysicMaterial material_;

    // World bookkeeping.
    PhysicsWorld* world_ = nullptr;
    uint64_t id_ = 0;                    // registration order, for a stable event order
    RigidBody* attached_ = nullptr;
    bool inCompound_ = false;            // a child of attached_'s compound shape
    bool shapeDirty_ = true;
    Transform* parentSeen_ = nullptr;    // parent when last attached (reparenting check)
    std::unique_ptr<BuiltShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // own Bullet object when static or a trigger
    PhysicsLink link_;
    Vec3 syncedPosition_{0.f};           // object pose last given to object_
    Quat syncedRotation_{1.f, 0.f, 0.f, 0.f};
};

}  // namespace wl
