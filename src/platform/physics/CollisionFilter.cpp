/*
 * Decides which Bullet objects may touch. ObjectsMayCollide holds the rules on bodies, triggers,
 * motion and layers, and both the broadphase filter and the dispatcher ask it. The dispatcher also
 * leaves out the contact search for a box and a mesh triangle that are provably too far apart.
 * ColliderOf and BodyOf lead from a Bullet object back to the engine's components through the
 * PhysicsLink in its user pointer.
 */
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/RigidBody.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btEmptyCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

#include <algorithm>
#include <cmath>

namespace wl {

namespace {

const PhysicsLink* LinkOf(const btCollisionObject* object)
{
    return object ? static_cast<const PhysicsLink*>(object->getUserPointer()) : nullptr;
}

}  // namespace

// A link that names a collider answers at once; a body's link needs childIndex to pick the
// collider inside its shape. Null when the object is null or carries no link.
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
    // A link without a body must have a collider, which is read here unchecked. The result is null
    // for a static collider.
    return link->body ? link->body : link->collider->attachedRigidbody();
}

// Tries four separating axes: the triangle's normal and the box's three face directions. True
// proves a gap wider than distance; false proves nothing, since edge-against-edge axes are not
// tried, so the caller must then do the full search.
bool BoxClearOfTriangle(const btVector3& h, const btTransform& boxPose, const btVector3 (&triangle)[3], float distance)
{
    const btMatrix3x3& axes = boxPose.getBasis();
    const btVector3& centre = boxPose.getOrigin();
    // Gap between the box's and the triangle's projections on a unit axis.
    auto gap = [&](const btVector3& n) {
        // The box covers c - r to c + r. With c 5, r 1 and a triangle from 0 to 3, the gap is
        // max(0 - 6, 4 - 3) = 1; overlapping projections give a negative value.
        const float c = n.dot(centre);
        const float r = h.x() * std::fabs(n.dot(axes.getColumn(0))) + h.y() * std::fabs(n.dot(axes.getColumn(1))) +
                        h.z() * std::fabs(n.dot(axes.getColumn(2)));
        const float t0 = n.dot(triangle[0]), t1 = n.dot(triangle[1]), t2 = n.dot(triangle[2]);
        const float lo = std::min({t0, t1, t2}), hi = std::max({t0, t1, t2});
        return std::max(lo - (c + r), (c - r) - hi);
    };
    btVector3 normal = (triangle[1] - triangle[0]).cross(triangle[2] - triangle[0]);
    const float length = normal.length();
    // A triangle without area has no normal to divide out, so only the box's axes are tried for
    // it.
    if (length > 1e-12f && gap(normal / length) > distance) return true;
    for (int i = 0; i < 3; ++i)
        if (gap(axes.getColumn(i)) > distance) return true;
    return false;
}

bool ObjectsMayCollide(const btCollisionObject* a, const btCollisionObject* b)
{
    const PhysicsLink* la = LinkOf(a);
    const PhysicsLink* lb = LinkOf(b);
    if (!la || !lb) return false;
    RigidBody* bodyA = la->body ? la->body : la->collider->attachedRigidbody();
    RigidBody* bodyB = lb->body ? lb->body : lb->collider->attachedRigidbody();
    // Colliders of one body never meet each other, and neither does a body and a trigger attached
    // to it.
    if (bodyA && bodyA == bodyB) return false;
    const bool triggerA = la->collider && la->collider->isTrigger();
    const bool triggerB = lb->collider && lb->collider->isTrigger();
    if (triggerA && triggerB) return false;
    // A link that holds only a collider is not dynamic here, even for a trigger attached to a
    // moving body. The next check still lets that trigger meet static colliders, because its
    // attached body is set.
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
    // The broadphase asks its filter when a pair forms. Asking again here lets a later change of
    // layer or trigger flag count for a pair that still overlaps.
    return btCollisionDispatcher::needsCollision(body0, body1) && ObjectsMayCollide(body0, body1);
}

btCollisionAlgorithm* LayerDispatcher::findAlgorithm(const btCollisionObjectWrapper* body0Wrap,
                                                     const btCollisionObjectWrapper* body1Wrap,
                                                     btPersistentManifold* sharedManifold,
                                                     ebtDispatcherQueryType queryType)
{
    // A mesh hands its triangles to the box one by one, with the pair's manifold.
    // Bullet's closest-point search adds a contact only within the margins of both
    // shapes (twice over) and the manifold's breaking distance of each other; a
    // triangle beyond that, with room to spare for rounding, adds none, so its
    // search can be left out without changing a thing.
    const btCollisionShape* shape0 = body0Wrap->getCollisionShape();
    const btCollisionShape* shape1 = body1Wrap->getCollisionShape();
    if (queryType == BT_CONTACT_POINT_ALGORITHMS && sharedManifold &&
        shape0->getShapeType() == BOX_SHAPE_PROXYTYPE && shape1->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
        constexpr float kRoundingRoom = 0.01f;  // m
        const auto* box = static_cast<const btBoxShape*>(shape0);
        const auto* triangle = static_cast<const btTriangleShape*>(shape1);
        const btTransform& meshPose = body1Wrap->getWorldTransform();
        const btVector3 corners[3] = {meshPose * triangle->m_vertices1[0], meshPose * triangle->m_vertices1[1],
                                      meshPose * triangle->m_vertices1[2]};
        // With both margins 0.04 and a breaking threshold of 0.02, reach is 2 * 0.08 + 0.02 + 0.01
        // = 0.19 m.
        const float reach = 2.f * (box->getMargin() + triangle->getMargin()) +
                            sharedManifold->getContactBreakingThreshold() + kRoundingRoom;
        // The half extents leave the margin out because reach already includes it.
        if (BoxClearOfTriangle(box->getHalfExtentsWithoutMargin(), body0Wrap->getWorldTransform(), corners, reach)) {
            btCollisionAlgorithmConstructionInfo info;
            info.m_dispatcher1 = this;
            info.m_manifold = sharedManifold;
            // The memory comes from the dispatcher because the caller hands the algorithm back to
            // it, just as with a real one.
            return new (allocateCollisionAlgorithm(sizeof(btEmptyAlgorithm))) btEmptyAlgorithm(info);
        }
    }
    return btCollisionDispatcher::findAlgorithm(body0Wrap, body1Wrap, sharedManifold, queryType);
}

}  // namespace wl
