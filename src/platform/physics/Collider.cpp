/*
 * Ties a collider's life to the physics world: enabling registers it, disabling or destroying
 * removes it, and changed shape settings mark the shape dirty and tell the world, if one is set.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Scene.h"
#include "platform/physics/BuiltShape.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"

namespace wl {

Collider::Collider() { link_.collider = this; }

Collider::~Collider()
{
    if (world_) world_->RemoveCollider(*this, false);
}

void Collider::SetIsTrigger(bool value)
{
    if (value == isTrigger_) return;
    isTrigger_ = value;
    ShapeChanged();
}

// Contacts made from now on use it.
void Collider::SetMaterial(const PhysicMaterial& value)
{
    material_ = value;
    if (object_) {
        object_->setFriction(value.friction);
        object_->setRestitution(value.bounciness);
    }
}

void Collider::OnEnable() { scene().GetOrAddSystem<PhysicsWorld>().AddCollider(*this); }

void Collider::OnDisable()
{
    if (world_) world_->RemoveCollider(*this);
}

void Collider::ShapeChanged()
{
    // Set even when there is no world to tell, so the change stays on record until the shape is
    // built.
    shapeDirty_ = true;
    if (world_) world_->ColliderChanged(*this);
}

}  // namespace wl
