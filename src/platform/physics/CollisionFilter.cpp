#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/RigidBody.h"

namespace wl {

namespace {

const PhysicsLink* LinkOf(const btCollisionObject* object)
{
    return object ? static_cast<const PhysicsLink*>(object->getUserPointer()) : nullptr;
}

}  // namespace

Collider* ColliderOf(const btCollisionObject* object, int childIndex)
{
    const PhysicsLink* link = LinkOf(object);
    if (!link) return nullptr;
    if (link->collider) return link->collider;
    return link->body ? link->body->ChildCollider(childIndex) : nullptr;
}

RigidBody* BodyOf(const btCollisionObject* object)
{
    const PhysicsLink* link = LinkOf(object);
    if (!link) return nullptr;
    return link->body ? link->body : link->collider->attachedRigidbody();
}

bool ObjectsMayCollide(const btCollisionObject* a, const btCollisionObject* b)
{
    const PhysicsLink* la = LinkOf(a);
    const PhysicsLink* lb = LinkOf(b);
    if (!la || !lb) return false;
    RigidBody* bodyA = la->body ? la->body : la->collider->attachedRigidbody();
    RigidBody* bodyB = lb->body ? lb->body : lb->collider->attachedRigidbody();
    if (bodyA && bodyA == bodyB) return false;
    const bool triggerA = la->collider && la->collider->isTrigger();
    const bool triggerB = lb->collider && lb->collider->isTrigger();
    if (triggerA && triggerB) return false;
    const bool dynamicA = la->body && !la->body->isKinematic();
    const bool dynamicB = lb->body && !lb->body->isKinematic();
    // Kinematic and static things never push each other; a trigger still notices a
    // kinematic body passing through it.
    if (!dynamicA && !dynamicB && !((triggerA || triggerB) && (bodyA || bodyB))) return false;
    // A body collides by its own object's layer, a lone collider by its object's.
    const GameObject& goA = la->body ? la->body->gameObject() : la->collider->gameObject();
    const GameObject& goB = lb->body ? lb->body->gameObject() : lb->collider->gameObject();
    return !Physics::GetIgnoreLayerCollision(LayerIndex(goA.layer), LayerIndex(goB.layer));
}

bool LayerPairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const
{
    return ObjectsMayCollide(static_cast<const btCollisionObject*>(proxy0->m_clientObject),
                             static_cast<const btCollisionObject*>(proxy1->m_clientObject));
}

bool LayerDispatcher::needsCollision(const btCollisionObject* body0, const btCollisionObject* body1)
{
    return btCollisionDispatcher::needsCollision(body0, body1) && ObjectsMayCollide(body0, body1);
}

}  // namespace wl
