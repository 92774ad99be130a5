/*
 * Keeps an object's physical settings and motion and mirrors them into a Bullet body while one
 * exists. The setters for mass, velocity, gravity and constraints store the value before passing
 * it to body_, so they also work without one. Continuous forces add up in pendingForce_ and
 * pendingTorque_, whereas impulses change the velocity at once through SetVelocity and
 * SetAngularVelocity. Bullet places a body by its centre of mass, so position() uses centerOfMass_
 * to get back to the object's own origin. Changes that affect the shape set shapeDirty_ and notify
 * the PhysicsWorld.
 */
#include "platform/physics/RigidBody.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

#include <string>

namespace wl {

namespace {
// Bullet's default sleep thresholds (0.8 m/s, 1 rad/s) would stop a slowly rolling car.
constexpr float kSleepLinear = 0.05f;   // m/s
constexpr float kSleepAngular = 0.05f;  // rad/s

bool NonZero(Vec3 v) { return v.x != 0.f || v.y != 0.f || v.z != 0.f; }
}  // namespace

RigidBody::RigidBody() { link_.body = this; }

RigidBody::~RigidBody()
{
    if (world_) world_->RemoveBody(*this);
}

void RigidBody::OnEnable() { scene().GetOrAddSystem<PhysicsWorld>().AddBody(*this); }

void RigidBody::OnDisable()
{
    if (world_) world_->RemoveBody(*this);
}

Collider* RigidBody::ChildCollider(int index) const
{
    if (colliders_.empty()) return nullptr;
    // A contact made by CCD names no child; the first collider stands for the body.
    if (index < 0 || index >= static_cast<int>(colliders_.size())) return colliders_.front();
    return colliders_[static_cast<size_t>(index)];
}

void RigidBody::SetMass(float kg)
{
    // The negated comparison refuses NaN as well as zero and negative values; the old mass then
    // stays in force.
    if (!(kg > 0.f) || !std::isfinite(kg)) {
        Log::Error("RigidBody on '" + gameObject().name + "': mass must be above 0 kg, got " + std::to_string(kg));
        return;
    }
    mass_ = kg;
    if (body_ && !isKinematic_) {
        // Inertia scales with mass: the default 1/6 m² at 12 kg gives 2 kg·m². A kinematic body
        // only stores the mass, and ApplyBulletSettings hands it to Bullet once the body is
        // dynamic.
        body_->setMassProps(mass_, bt::ToBt(inertiaPerKg_ * mass_));
        body_->updateInertiaTensor();
        ApplyGravity();
        body_->activate();
    }
}

// A negative or NaN value becomes 0, because std::max keeps its first argument when the comparison
// fails.
void RigidBody::SetDrag(float value) { drag_ = std::max(0.f, value); }
void RigidBody::SetAngularDrag(float value) { angularDrag_ = std::max(0.f, value); }

Vec3 RigidBody::velocity() const { return body_ ? bt::ToVec(body_->getLinearVelocity()) : velocity_; }

void RigidBody::SetVelocity(Vec3 v)
{
    velocity_ = v;
    if (body_ && !isKinematic_) {
        body_->setLinearVelocity(bt::ToBt(v));
        // A zero velocity doesn't wake the body, so stopping one that sleeps leaves it asleep.
        if (NonZero(v)) body_->activate();
    }
}

Vec3 RigidBody::angularVelocity() const
{
    return body_ ? bt::ToVec(body_->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::SetAngularVelocity(Vec3 w)
{
    angularVelocity_ = w;
    if (body_ && !isKinematic_) {
        body_->setAngularVelocity(bt::ToBt(w));
        if (NonZero(w)) body_->activate();
    }
}

void RigidBody::SetCenterOfMass(Vec3 local)
{
    const Vec3 shift = local - centerOfMass_;
    customCenterOfMass_ = true;
    centerOfMass_ = local;
    if (!body_ || !NonZero(shift)) return;
    // Move the compound's children against the new origin and the body frame with it,
    // so the object stays put and contacts carry on.
    for (int i = 0; i < compound_->getNumChildShapes(); ++i) {
        btTransform t = compound_->getChildTransform(i);
        // If the centre moves from y = 0 to -0.5, a child at y = 0 goes to 0.5 while the body
        // origin drops by 0.5, so the child stays where it was in the world. Passing false below
        // puts off the bounds until every child has moved.
        t.setOrigin(t.getOrigin() - bt::ToBt(shift));
        compound_->updateChildTransform(i, t, false);
    }
    compound_->recalculateLocalAabb();
    btTransform pose = body_->getWorldTransform();
    pose.setOrigin(pose.getOrigin() + pose.getBasis() * bt::ToBt(shift));
    body_->setWorldTransform(pose);
    body_->setInterpolationWorldTransform(pose);
    if (world_) world_->BodyTeleported(*this);
}

void RigidBody::ResetCenterOfMass()
{
    if (!customCenterOfMass_) return;
    customCenterOfMass_ = false;
    shapeDirty_ = true;
    if (world_) world_->BodyChanged(*this);
}

Vec3 RigidBody::worldCenterOfMass() const
{
    if (body_) return bt::ToVec(body_->getCenterOfMassPosition());
    return transform().position() + transform().rotation() * centerOfMass_;
}

void RigidBody::SetIsKinematic(bool value)
{
    if (value == isKinematic_) return;
    isKinematic_ = value;
    hasMoveTarget_ = false;
    shapeDirty_ = true;
    if (world_) world_->BodyChanged(*this);
}

void RigidBody::SetUseGravity(bool value)
{
    useGravity_ = value;
    if (body_) ApplyGravity();
}

void RigidBody::SetConstraints(RigidbodyConstraints value)
{
    constraints_ = value;
    if (body_) ApplyConstraints();
}

Vec3 RigidBody::position() const
{
    if (!body_) return transform().position();
    const btTransform& t = body_->getWorldTransform();
    // With centerOfMass_ at y = -0.5 and the Bullet origin at y = 1.5, an unrotated object is at y
    // = 2.
    return bt::ToVec(t.getOrigin()) - bt::ToQuat(t.getRotation()) * centerOfMass_;
}

Quat RigidBody::rotation() const
{
    if (!body_) return transform().rotation();
    return glm::normalize(bt::ToQuat(body_->getWorldTransform().getRotation()));
}

void RigidBody::SetPosition(Vec3 p)
{
    transform().SetPosition(p);
    if (world_) world_->BodyTeleported(*this);
}

void RigidBody::SetRotation(Quat q)
{
    transform().SetRotation(q);
    if (world_) world_->BodyTeleported(*this);
}

void RigidBody::MovePosition(Vec3 p)
{
    if (!isKinematic_) {
        SetPosition(p);
        return;
    }
    // The first Move call fills in the other half of the pose from the current one. Later calls
    // replace only their own half, so MovePosition and MoveRotation combine in either order.
    if (!hasMoveTarget_) moveRotation_ = rotation();
    hasMoveTarget_ = true;
    movePosition_ = p;
}

void RigidBody::MoveRotation(Quat q)
{
    if (!isKinematic_) {
        SetRotation(q);
        return;
    }
    if (!hasMoveTarget_) movePosition_ = position();
    hasMoveTarget_ = true;
    moveRotation_ = glm::normalize(q);
}

Vec3 RigidBody::WorldInertiaTimes(Vec3 v) const
{
    const Quat r = rotation();
    // The moments are known along the object's axes only, so the vector is turned into them,
    // scaled per axis and turned back.
    return r * (inertiaTensor() * (glm::inverse(r) * v));
}

void RigidBody::AddForce(Vec3 force, ForceMode mode)
{
    if (isKinematic_ || !NonZero(force)) return;
    switch (mode) {
    case ForceMode::Force: pendingForce_ += force; break;
    case ForceMode::Acceleration: pendingForce_ += force * mass_; break;
    // 10 N·s on 2 kg adds 5 m/s. Starting from velocity() makes several impulses before one step
    // add up.
    case ForceMode::Impulse: SetVelocity(velocity() + force / mass_); break;
    case ForceMode::VelocityChange: SetVelocity(velocity() + force); break;
    }
    if (body_) body_->activate();
}

void RigidBody::AddRelativeForce(Vec3 localForce, ForceMode mode) { AddForce(rotation() * localForce, mode); }

void RigidBody::AddTorque(Vec3 torque, ForceMode mode)
{
    if (isKinematic_ || !NonZero(torque)) return;
    switch (mode) {
    case ForceMode::Force: pendingTorque_ += torque; break;
    case ForceMode::Acceleration: pendingTorque_ += WorldInertiaTimes(torque); break;
    case ForceMode::Impulse: {
        const Quat r = rotation();
        const Vec3 local = glm::inverse(r) * torque;
        // Dividing per axis is valid only in the object's axes, hence the turn there and back. The
        // floor avoids dividing by a zero moment.
        SetAngularVelocity(angularVelocity() + r * (local / glm::max(inertiaTensor(), Vec3(1e-9f))));
        break;
    }
    case ForceMode::VelocityChange: SetAngularVelocity(angularVelocity() + torque); break;
    }
    if (body_) body_->activate();
}

void RigidBody::AddRelativeTorque(Vec3 localTorque, ForceMode mode) { AddTorque(rotation() * localTorque, mode); }

void RigidBody::AddForceAtPosition(Vec3 force, Vec3 worldPosition, ForceMode mode)
{
    if (isKinematic_ || !NonZero(force)) return;
    const Vec3 arm = worldPosition - worldCenterOfMass();
    switch (mode) {
    case ForceMode::Force:
    case ForceMode::Acceleration: {
        const Vec3 f = mode == ForceMode::Force ? force : force * mass_;
        pendingForce_ += f;
        pendingTorque_ += glm::cross(arm, f);
        if (body_) body_->activate();
        break;
    }
    case ForceMode::Impulse:
    case ForceMode::VelocityChange: {
        // Both modes become an impulse, from which AddForce divides the mass out again: 1 m/s on 2
        // kg is 2 N·s and still adds 1 m/s. The turning part does depend on mass and inertia.
        const Vec3 j = mode == ForceMode::Impulse ? force : force * mass_;
        AddForce(j, ForceMode::Impulse);
        AddTorque(glm::cross(arm, j), ForceMode::Impulse);
        break;
    }
    }
}

Vec3 RigidBody::GetPointVelocity(Vec3 worldPoint) const
{
    return velocity() + glm::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

bool RigidBody::IsSleeping() const { return body_ && body_->getActivationState() == ISLAND_SLEEPING; }

void RigidBody::Sleep()
{
    if (!body_ || isKinematic_) return;
    // Cleared first, so that a later wake-up starts from rest and not with the old motion.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::WakeUp()
{
    // Forced, because a plain activate() does nothing for a kinematic body.
    if (body_) body_->activate(true);
}

void RigidBody::ApplyGravity()
{
    if (!body_) return;
    if (useGravity_ && !isKinematic_) {
        // Without this flag Bullet gives the body the world's gravity when it is added or when the
        // world's gravity changes, which would overwrite the zero set in the other branch.
        body_->setFlags(body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(world_ ? bt::ToBt(world_->gravity()) : btVector3(0, -9.81f, 0));
    } else {
        body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(btVector3(0, 0, 0));
    }
}

void RigidBody::ApplyConstraints()
{
    // A factor of 0 cancels an axis and 1 leaves it free: FreezePositionX with FreezeRotationZ
    // gives linear (0, 1, 1) and angular (1, 1, 0). The caller must make sure body_ exists.
    auto factor = [&](RigidbodyConstraints flag) { return HasFlag(constraints_, flag) ? 0.f : 1.f; };
    body_->setLinearFactor(btVector3(factor(RigidbodyConstraints::FreezePositionX),
                                     factor(RigidbodyConstraints::FreezePositionY),
                                     factor(RigidbodyConstraints::FreezePositionZ)));
    body_->setAngularFactor(btVector3(factor(RigidbodyConstraints::FreezeRotationX),
                                      factor(RigidbodyConstraints::FreezeRotationY),
                                      factor(RigidbodyConstraints::FreezeRotationZ)));
}

void RigidBody::ApplyBulletSettings()
{
    int flags = body_->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (isKinematic_) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body_->setCollisionFlags(flags);
        // Zero mass means infinite mass to Bullet, so contacts can't push the body. It must follow
        // setCollisionFlags in both branches: setMassProps updates the static flag itself, and
        // writing the older flags afterwards would undo that.
        body_->setMassProps(0.f, btVector3(0, 0, 0));
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
        body_->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
        body_->setCollisionFlags(flags);
        body_->setMassProps(mass_, bt::ToBt(inertiaPerKg_ * mass_));
        // Only the forced call can leave DISABLE_DEACTIVATION; setActivationState ignores requests
        // in that state, and the body could never sleep again.
        if (body_->getActivationState() == DISABLE_DEACTIVATION) body_->forceActivationState(ACTIVE_TAG);
    }
    // Derives the world-space inverse inertia from the moments just set and the current
    // orientation, so it comes after setMassProps.
    body_->updateInertiaTensor();
    body_->setSleepingThresholds(kSleepLinear, kSleepAngular);
    if (!colliders_.empty()) {
        // A Bullet body holds a single friction and restitution, so the first collider's material
        // stands for the whole compound.
        body_->setFriction(colliders_.front()->material().friction);
        body_->setRestitution(colliders_.front()->material().bounciness);
    }
    ApplyGravity();
    ApplyConstraints();
}

}  // namespace wl
