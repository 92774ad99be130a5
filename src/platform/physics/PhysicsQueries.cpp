/*
 * Answers ray, sphere sweep and overlap questions about the Bullet world and turns raw hits into
 * colliders, bodies and distances. The general queries call Refresh, build a QueryFilter and hand
 * Bullet or CastRay a callback that asks the filter twice: about the whole object before its shape
 * is tested, then about the single collider once the hit names one. Ground rays take a shorter
 * path: GatherGround lists what lies in a box, CastGroundRay casts against that list while the ray
 * stays inside the box, and ForgetGround drops the list. The ground calls do not refresh the world
 * themselves.
 */
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/RayTest.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/TriangleMeshShape.h"

#include <algorithm>
#include <set>

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <cstdio>

namespace wl {

namespace {

constexpr float kMaxQueryDistance = 100000.f;  // m, stands in for an endless ray
constexpr float kStillMargin = 3.f;  // m around a body's wheels searched for still colliders

// What a query may report.
struct QueryFilter {
    int layerMask = Physics::AllLayers;
    bool triggers = true;
    const RigidBody* ignoreBody = nullptr;
    int matrixLayer = -1;  // also skip layers the collision matrix keeps apart from this one

    // Coarse test on a whole Bullet object. A body's compound can hold colliders of different
    // layers, so layers cannot be judged here and wait for AcceptCollider.
    bool AcceptObject(const btCollisionObject* object) const
    {
        const auto* link = static_cast<const PhysicsLink*>(object->getUserPointer());
        if (!link) return false;
        if (link->collider && link->collider->isTrigger() && !triggers) return false;
        return !ignoreBody || BodyOf(object) != ignoreBody;
    }
    bool AcceptCollider(const Collider* c) const
    {
        if (!c || (c->isTrigger() && !triggers)) return false;
        const int layer = LayerIndex(c->gameObject().layer);
        // The cast to unsigned keeps a negative mask from dragging its sign bit along. With mask 5
        // (binary 101), layer 2 gives 5 >> 2 = 1 and passes, while layer 1 gives 2, whose lowest
        // bit is 0, and fails.
        if (!((static_cast<uint32_t>(layerMask) >> layer) & 1u)) return false;
        return matrixLayer < 0 || !Physics::GetIgnoreLayerCollision(matrixLayer, layer);
    }
};

// The caller's mask is cut down to DefaultRaycastLayers, so a layer outside that set is not hit
// even when asked for. OverlapSphere builds its filter without this cut.
QueryFilter RayFilter(int layerMask, QueryTriggerInteraction triggers)
{
    return {layerMask & Physics::DefaultRaycastLayers, Physics::HitsTriggers(triggers), nullptr, -1};
}

// Bullet passes no shape info for a hit on a plain convex object; -1 then says that no child is
// named.
int ChildIndex(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

// The nearest accepted surface.
struct Closest final : RayVisitor {
    explicit Closest(const QueryFilter& f) : filter(f) {}
    bool Accept(const btCollisionObject& object) override { return filter.AcceptObject(&object); }
    void Hit(const RaySurfaceHit& h) override
    {
        if (h.fraction >= fraction) return;
        Collider* c = ColliderOf(h.object, h.childIndex);
        // A refused collider leaves fraction alone, so an accepted one behind it can still be
        // found.
        if (!filter.AcceptCollider(c)) return;
        fraction = h.fraction;
        normal = h.normal;
        collider = c;
    }
    const QueryFilter& filter;
    // Fractions along the ray run from 0 to 1, so 2 lets the first hit pass. The comparison is
    // strict: of two equal hits the first one stays.
    float fraction = 2.f;
    Vec3 normal{0.f};
    Collider* collider = nullptr;
};

// Every accepted surface, nearest first, one per collider.
struct Every final : RayVisitor {
    explicit Every(const QueryFilter& f) : filter(f) {}
    bool Accept(const btCollisionObject& object) override { return filter.AcceptObject(&object); }
    void Hit(const RaySurfaceHit& h) override
    {
        Collider* c = ColliderOf(h.object, h.childIndex);
        // Hits are kept in the order they come, repeats included; RaycastAll does the sorting and
        // thinning.
        if (filter.AcceptCollider(c)) hits.push_back({h.fraction, c, h.normal});
    }
    struct Found {
        float fraction;
        Collider* collider;
        Vec3 normal;
    };
    const QueryFilter& filter;
    std::vector<Found> hits;
};

// The first accepted collider a swept shape reaches. Colliders in the skip set, those already
// touched at the start, are passed over. Filter and set are held by reference and must outlive the
// sweep.
struct ClosestSweep final : btCollisionWorld::ConvexResultCallback {
    ClosestSweep(const QueryFilter& f, const std::set<const Collider*>& skip) : filter(f), overlapping(skip) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!filter.AcceptObject(object)) return false;
        // Bullet sweeps a triangle mesh (also one inside a body's compound) through its tree.
        const btCollisionShape& shape = *object->getCollisionShape();
        if (TriangleMeshShape* mesh = TriangleMeshShape::From(shape)) mesh->EnsureTree();
        if (shape.isCompound()) {
            const auto& compound = static_cast<const btCompoundShape&>(shape);
            for (int i = 0; i < compound.getNumChildShapes(); ++i)
                if (TriangleMeshShape* mesh = TriangleMeshShape::From(*compound.getChildShape(i))) mesh->EnsureTree();
        }
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override
    {
        Collider* c = ColliderOf(r.m_hitCollisionObject, ChildIndex(r.m_localShapeInfo));
        // Returning the old fraction leaves the sweep's reach unshortened, so colliders farther
        // along are still tested.
        if (!filter.AcceptCollider(c) || overlapping.count(c)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        collider = c;
        // Despite the member's name, Bullet gives this point in world space, so unlike the normal
        // it needs no turning.
        point = r.m_hitPointLocal;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
    const QueryFilter& filter;
    const std::set<const Collider*>& overlapping;
    Collider* collider = nullptr;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
};

// Collects the colliders that touch the query object. One pair can yield several contact points;
// the set keeps each collider once.
struct Overlaps final : btCollisionWorld::ContactResultCallback {
    Overlaps(const QueryFilter& f, const btCollisionObject& q) : filter(f), query(q) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object != &query && filter.AcceptObject(object);
    }
    btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override
    {
        // Bullet also reports points where the shapes are near but still apart, with a positive
        // distance. Exactly 0 counts as touching.
        if (p.getDistance() > 0.f) return 0.f;
        // Bullet may hand over the pair in either order, so the side that is not the query object
        // has to be looked up.
        const bool queryFirst = w0->getCollisionObject() == &query;
        Collider* c = queryFirst ? ColliderOf(w1->getCollisionObject(), index1)
                                 : ColliderOf(w0->getCollisionObject(), index0);
        if (filter.AcceptCollider(c)) found.insert(c);
        return 0.f;
    }
    const QueryFilter& filter;
    const btCollisionObject& query;
    std::set<const Collider*> found;
};

void FillHit(RaycastHit& hit, Collider* c, Vec3 point, Vec3 normal, float distance)
{
    hit.point = point;
    hit.normal = math::Normalized(normal);
    hit.distance = distance;
    hit.collider = c;
    hit.rigidbody = c->attachedRigidbody();
    // A collider that belongs to a body reports the body's transform, not its own.
    hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &c->transform();
}

// Makes the direction a unit vector, so distances are in metres whatever its length: (0, 0, 5)
// with a maximum of 10 gives (0, 0, 1) and 10. The tests are written as "not greater" so that NaN
// fails too, and an infinite maximum is cut to kMaxQueryDistance. On false the outputs are not
// written.
bool RayLength(Vec3 direction, float maxDistance, Vec3& unit, float& length)
{
    const float len = glm::length(direction);
    if (!(len > 1e-6f) || !(maxDistance > 0.f)) return false;
    unit = direction / len;
    length = std::min(maxDistance, kMaxQueryDistance);
    return true;
}

// Tests a temporary sphere that is never added to the world, so nothing has to be taken out again
// afterwards.
std::set<const Collider*> OverlapSet(btCollisionWorld& world, Vec3 center, float radius, const QueryFilter& filter)
{
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt::ToBt(center)));
    Overlaps overlaps(filter, probe);
    world.contactTest(&probe, overlaps);
    // A member of a local object is not moved by a plain return, so without std::move the set
    // would be copied.
    return std::move(overlaps.found);
}

}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers)
{
    Vec3 dir;
    float length;
    if (!RayLength(direction, maxDistance, dir, length)) return false;
    // Brings colliders and bodies added or changed since the last step into Bullet before the ray
    // is cast.
    Refresh();
    const QueryFilter filter = RayFilter(layerMask, triggers);
    Closest ray(filter);
    CastRay(*impl_->world, origin, origin + dir * length, ray);
    if (!ray.collider) return false;
    // The direction has unit length, so a fraction of 0.25 on a 40 m ray is a distance of 10 m.
    const float distance = ray.fraction * length;
    FillHit(hit, ray.collider, origin + dir * distance, ray.normal, distance);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                                 QueryTriggerInteraction triggers)
{
    Vec3 dir;
    float length;
    if (!RayLength(direction, maxDistance, dir, length)) return {};
    Refresh();
    const QueryFilter filter = RayFilter(layerMask, triggers);
    Every rays(filter);
    CastRay(*impl_->world, origin, origin + dir * length, rays);
    // One hit per collider (a mesh may be crossed several times), nearest first.
    std::sort(rays.hits.begin(), rays.hits.end(), [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
    std::vector<RaycastHit> out;
    std::set<const Collider*> seen;
    for (const auto& h : rays.hits) {
        // The list is sorted by now, so the first hit seen on a collider is its nearest, and
        // insert reports false in second for later ones.
        if (!seen.insert(h.collider).second) continue;
        RaycastHit hit;
        const float distance = h.fraction * length;
        FillHit(hit, h.collider, origin + dir * distance, h.normal, distance);
        out.push_back(hit);
    }
    return out;
}

// Works in two passes: colliders the sphere overlaps at its origin are gathered first, and the
// sweep then ignores them. hit is written only on success.
bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                              int layerMask, QueryTriggerInteraction triggers)
{
    Vec3 dir;
    float length;
    if (!RayLength(direction, maxDistance, dir, length) || !(radius > 0.f)) return false;
    Refresh();
    const QueryFilter filter = RayFilter(layerMask, triggers);
    const std::set<const Collider*> overlapping = OverlapSet(*impl_->world, origin, radius, filter);
    btSphereShape sphere(radius);
    ClosestSweep sweep(filter, overlapping);
    const btTransform from(btQuaternion::getIdentity(), bt::ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), bt::ToBt(origin + dir * length));
    impl_->world->convexSweepTest(&sphere, from, to, sweep);
    if (!sweep.collider) return false;
    // The distance is how far the sphere's centre travels, not how far away the contact is: with
    // radius 1 and a wall 5 m ahead it is about 4 m, while the point lies on the wall.
    FillHit(hit, sweep.collider, bt::ToVec(sweep.point), bt::ToVec(sweep.normal), sweep.m_closestHitFraction * length);
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers)
{
    if (!(radius > 0.f)) return {};
    Refresh();
    const QueryFilter filter{layerMask, Physics::HitsTriggers(triggers), nullptr, -1};
    std::vector<Collider*> out;
    for (const Collider* c : OverlapSet(*impl_->world, center, radius, filter)) out.push_back(const_cast<Collider*>(c));
    // The set is ordered by address, which can differ from run to run; sorting by registration
    // number makes the result repeatable.
    std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->id_ < b->id_; });
    return out;
}

// Skips triggers, the ignored body and layers the collision matrix keeps apart from the given one.
// hit.fraction runs from 0 at from to 1 at to.
bool PhysicsWorld::CastGroundRay(Vec3 from, Vec3 to, const RigidBody* ignore, int layer, GroundHit& hit)
{
    const QueryFilter filter{Physics::AllLayers, false, ignore, LayerIndex(layer)};
    Closest ray(filter);
    const Impl& m = *impl_;
    // The list is complete only inside the gathered box, so both ends must lie in it. With a box
    // from x = 0 to 10, a ray from x = 9 to 11 goes to the whole world instead.
    if (m.groundGathered && glm::all(glm::greaterThanEqual(glm::min(from, to), m.groundLo)) &&
        glm::all(glm::lessThanEqual(glm::max(from, to), m.groundHi)))
        CastRayAmong(m.ground, m.groundMeshes, from, to, ray);
    else
        CastRay(*m.world, from, to, ray);
    if (!ray.collider) return false;
    hit.fraction = ray.fraction;
    hit.point = glm::mix(from, to, hit.fraction);
    hit.normal = ray.normal;
    hit.collider = ray.collider;
    hit.body = ray.collider->attachedRigidbody();
    return true;
}

// Fills two parallel lists, ground and groundMeshes, in which equal indices belong together.
// Bodies come first, with a null mesh, then the still colliders.
void PhysicsWorld::GatherGround(RigidBody& around, Vec3 lo, Vec3 hi)
{
    Impl& m = *impl_;
    // Bodies move every step: looked for afresh. Still colliders are searched for in a
    // wider box, again only once the wheels leave it or one of them changes.
    thread_local std::vector<const btBroadphaseProxy*> bodies;
    // The vector stays alive between calls on a thread, so it keeps its memory and only its
    // contents are dropped.
    bodies.clear();
    for (const RigidBody* b : m.bodies)
        if (b->body_ && b->inBulletWorld_ && b->body_->getBroadphaseHandle()) bodies.push_back(b->body_->getBroadphaseHandle());
    m.ground.clear();
    AddWithin(bodies, lo, hi, m.ground);
    m.groundMeshes.assign(m.ground.size(), nullptr);  // bodies: asked the general way
    RigidBody::StillAround& still = around.stillAround_;
    // The kept search is good only for the same world, the same stillVersion and a box that still
    // lies inside the one searched. A box from x = 10 to 12 is searched as 7 to 15, so the body
    // can move up to 3 m along x before a new search.
    if (still.world != &m || still.version != m.stillVersion || glm::any(glm::lessThan(lo, still.lo)) ||
        glm::any(glm::greaterThan(hi, still.hi))) {
        still.lo = lo - Vec3(kStillMargin);
        still.hi = hi + Vec3(kStillMargin);
        CollectStill(*m.world, still.lo, still.hi, still.proxies);
        still.worldMeshes.clear();
        for (const btBroadphaseProxy* proxy : still.proxies) still.worldMeshes.push_back(WorldMeshOf(*proxy));
        still.world = &m;
        still.version = m.stillVersion;
    }
    m.ground.insert(m.ground.end(), still.proxies.begin(), still.proxies.end());
    m.groundMeshes.insert(m.groundMeshes.end(), still.worldMeshes.begin(), still.worldMeshes.end());
    // The narrow box is recorded, not the widened one, because bodies were looked for only within
    // lo and hi.
    m.groundLo = lo;
    m.groundHi = hi;
    m.groundGathered = true;
}

// The list holds plain pointers to Bullet's proxies, which are good only while their objects stay
// in the world. The search kept in the body's stillAround_ is not touched; its version guards it.
void PhysicsWorld::ForgetGround()
{
    impl_->groundGathered = false;
    impl_->ground.clear();
    impl_->groundMeshes.clear();
}

}  // namespace wl
