/*
 * Finds which collision shapes a line segment crosses and reports each crossing to a RayVisitor.
 * Candidates come either from the world's broadphase (CastRay) or from a list gathered beforehand
 * (CollectStill, thinned by AddWithin, then CastRayAmong). Both routes feed the same Segment
 * object, which asks the visitor's Accept before any shape work, tests each shape with the method
 * suited to it and passes the crossing to Hit. Nothing here picks the nearest hit across objects;
 * that is left to the visitor. Gathered lists hold raw broadphase entries, so they are usable only
 * while those objects stay in the world.
 */
#include "platform/physics/RayTest.h"

#include "platform/physics/BulletConvert.h"
#include "platform/physics/TriangleMeshShape.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <cmath>

namespace wl {

namespace {

// Exact segment-box crossing in the box's frame (slab method). A segment starting inside
// the box does not hit it.
bool RayBox(const btBoxShape& box, const btTransform& pose, const btVector3& from, const btVector3& to,
            float& fraction, btVector3& normal)
{
    // The pose is rigid, so a fraction along the segment is the same in the box's frame as in the
    // world and needs no conversion back.
    const btTransform inverse = pose.inverse();
    const btVector3 o = inverse * from;
    const btVector3 d = inverse * to - o;
    const btVector3 h = box.getHalfExtentsWithMargin();
    // The segment is inside the box between the latest entry and the earliest exit over the three
    // axes. For half-extent 1 on x and a segment from x = -3 to x = 1, d is 4, t1 = 0.5 and t2 =
    // 1: it enters halfway along, through the -x face.
    float enter = -INFINITY, leave = INFINITY;
    int axis = -1;
    float side = 0.f;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: dividing would blow up. Outside them the segment can
        // never enter; between them this axis sets no limit.
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < -h[i] || o[i] > h[i]) return false;
            continue;
        }
        float t1 = (-h[i] - o[i]) / d[i];
        float t2 = (h[i] - o[i]) / d[i];
        float s = -1.f;  // the face at −h is met first
        // Moving towards negative, the segment meets the face at +h first, so the two crossings
        // and the normal's sign swap.
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1.f;
        }
        if (t1 > enter) {
            enter = t1;
            axis = i;
            side = s;
        }
        leave = std::min(leave, t2);
        // Strict, so a segment that just grazes an edge still counts as a hit.
        if (enter > leave) return false;
    }
    // No axis means the segment has practically no length. A negative entry means it starts inside
    // the box or the box lies behind it; above 1 it ends short of the box.
    if (axis < 0 || enter < 0.f || enter > 1.f) return false;
    btVector3 local(0, 0, 0);
    local[axis] = side;
    fraction = enter;
    normal = pose.getBasis() * local;
    return true;
}

// Nearest crossing of one shape through Bullet's single-shape test.
struct SingleShape final : btCollisionWorld::RayResultCallback {
    // Keeps a reference to the pose, which must outlive this object.
    explicit SingleShape(const btTransform& shapePose) : pose(shapePose)
    {
        // Makes Bullet use its GJK convex cast in place of its default simplex-based one.
        m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        // Bullet reads this to discard farther hits. It starts at 1, so a crossing exactly at the
        // segment's end is not taken.
        m_closestHitFraction = r.m_hitFraction;
        // hasHit() looks at this pointer, so without it every hit would read as a miss.
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorldSpace ? r.m_hitNormalLocal : pose.getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
    const btTransform& pose;
    btVector3 normal{0, 0, 0};
};

// An exact comparison: a pose off by the slightest rounding takes the general path, which costs
// two transforms but stays correct.
bool InWorldSpace(const btTransform& pose)
{
    return pose.getOrigin().isZero() && pose.getBasis() == btMatrix3x3::getIdentity();
}

// Bullet's ray callback derives from its box callback, so one object serves both rayTest and
// aabbTest.
struct Segment final : btBroadphaseRayCallback {
    Segment(const btVector3& a, const btVector3& b, RayVisitor& v) : from(a), to(b), visitor(v) {}

    // What the broadphase's own ray walk needs; box searches do without it.
    void AimForTree()
    {
        btVector3 dir = to - from;
        const float length = dir.length();
        // A zero-length segment gets an arbitrary direction rather than a division by zero.
        dir = length > 0.f ? dir / length : btVector3(1, 0, 0);
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0.f ? BT_LARGE_FLOAT : 1.f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.f;
        }
        // The direction is unit length, so the tree walk measures its reach in metres, not as a
        // fraction.
        m_lambda_max = length;
    }

    bool process(const btBroadphaseProxy* proxy) override
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Returning true keeps the search going; a refused object must not end it.
        if (!visitor.Accept(*object)) return true;
        const btCollisionShape* shape = object->getCollisionShape();
        const btTransform& pose = object->getWorldTransform();
        if (shape->isCompound()) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            // Children are tested separately, so one compound can report several hits, told apart
            // by the child index.
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                TestShape(*object, *compound->getChildShape(i), pose * compound->getChildTransform(i), i);
        } else {
            TestShape(*object, *shape, pose, -1);
        }
        return true;
    }

    // process() for an object whose shape is a triangle mesh laid out in world space.
    void ProcessWorldMesh(const btBroadphaseProxy* proxy, TriangleMeshShape& mesh)
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!visitor.Accept(*object)) return;
        float fraction;
        btVector3 normal;
        if (!mesh.NearestHit(from, to, fraction, normal)) return;
        visitor.Hit({fraction, math::Normalized(bt::ToVec(normal)), object, -1});
    }

    void TestShape(const btCollisionObject& object, const btCollisionShape& shape, const btTransform& pose, int child)
    {
        float fraction;
        btVector3 normal;
        if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
            if (!RayBox(static_cast<const btBoxShape&>(shape), pose, from, to, fraction, normal)) return;
        } else if (TriangleMeshShape* mesh = TriangleMeshShape::From(shape)) {
            // Track pieces are built in world space: their frame is the world's.
            if (InWorldSpace(pose)) {
                if (!mesh->NearestHit(from, to, fraction, normal)) return;
            } else {
                // The segment goes into the mesh's frame; the fraction carries over unchanged and
                // only the normal has to be turned back.
                const btTransform inverse = pose.inverse();
                btVector3 local;
                if (!mesh->NearestHit(inverse * from, inverse * to, fraction, local)) return;
                normal = pose.getBasis() * local;
            }
        } else {
            SingleShape single(pose);
            btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                            btTransform(btQuaternion::getIdentity(), to),
                                            const_cast<btCollisionObject*>(&object), &shape, pose, single);
            if (!single.hasHit()) return;
            fraction = single.m_closestHitFraction;
            normal = single.normal;
        }
        visitor.Hit({fraction, math::Normalized(bt::ToVec(normal)), &object, child});
    }

    btVector3 from, to;
    RayVisitor& visitor;
};

constexpr float kShortSegment = 4.f;  // m: a box query walks the tree faster than a ray

struct CollectStillObjects final : btBroadphaseAabbCallback {
    explicit CollectStillObjects(std::vector<const btBroadphaseProxy*>& into) : out(into) {}
    bool process(const btBroadphaseProxy* proxy) override
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Rigid bodies and ghost objects have other internal types, and the kinematic flag is
        // separate from the static one, so each needs its own check.
        if (object->getInternalType() == btCollisionObject::CO_COLLISION_OBJECT && object->isStaticObject() &&
            !object->isKinematicObject())
            out.push_back(proxy);
        return true;
    }
    std::vector<const btBroadphaseProxy*>& out;
};

}  // namespace

// Replaces the contents of out, whereas AddWithin appends.
void CollectStill(btCollisionWorld& world, Vec3 lo, Vec3 hi, std::vector<const btBroadphaseProxy*>& out)
{
    out.clear();
    CollectStillObjects collect(out);
    world.getBroadphase()->aabbTest(bt::ToBt(lo), bt::ToBt(hi), collect);
}

void AddWithin(const std::vector<const btBroadphaseProxy*>& candidates, Vec3 lo, Vec3 hi,
               std::vector<const btBroadphaseProxy*>& out)
{
    // Reads the tree leaf's volume, not the proxy's own box, because that is what a tree search
    // compares. The cast to btDbvtProxy needs a btDbvtBroadphase.
    const btDbvtVolume box = btDbvtVolume::FromMM(bt::ToBt(lo), bt::ToBt(hi));
    for (const btBroadphaseProxy* proxy : candidates)
        if (Intersect(static_cast<const btDbvtProxy*>(proxy)->leaf->volume, box)) out.push_back(proxy);
}

TriangleMeshShape* WorldMeshOf(const btBroadphaseProxy& entry)
{
    const auto* object = static_cast<const btCollisionObject*>(entry.m_clientObject);
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->isCompound()) return nullptr;
    TriangleMeshShape* mesh = TriangleMeshShape::From(*shape);
    // Holds for the pose at the time of the call; a stored answer goes stale if the object moves.
    return mesh && InWorldSpace(object->getWorldTransform()) ? mesh : nullptr;
}

void CastRayAmong(const std::vector<const btBroadphaseProxy*>& nearby, const std::vector<TriangleMeshShape*>& worldMeshes,
                  Vec3 from, Vec3 to, RayVisitor& visitor)
{
    // The broadphase's own test: its leaf's (padded) box against the segment's box.
    const btDbvtVolume box = btDbvtVolume::FromMM(bt::ToBt(glm::min(from, to)), bt::ToBt(glm::max(from, to)));
    Segment segment(bt::ToBt(from), bt::ToBt(to), visitor);
    for (size_t i = 0; i < nearby.size(); ++i) {
        const btBroadphaseProxy* proxy = nearby[i];
        if (!Intersect(static_cast<const btDbvtProxy*>(proxy)->leaf->volume, box)) continue;
        // A missing or null entry falls back to process(), which works out the mesh itself and
        // reaches the same hit.
        if (TriangleMeshShape* mesh = i < worldMeshes.size() ? worldMeshes[i] : nullptr)
            segment.ProcessWorldMesh(proxy, *mesh);
        else
            segment.process(proxy);
    }
}

void CastRay(btCollisionWorld& world, Vec3 from, Vec3 to, RayVisitor& visitor)
{
    Segment segment(bt::ToBt(from), bt::ToBt(to), visitor);
    // The segment's box may catch objects the segment misses, but the shape tests drop them, so
    // both branches report the same surfaces. Zero-length segments take this branch too.
    if (glm::length(to - from) < kShortSegment) {
        world.getBroadphase()->aabbTest(bt::ToBt(glm::min(from, to)), bt::ToBt(glm::max(from, to)), segment);
    } else {
        segment.AimForTree();
        world.getBroadphase()->rayTest(segment.from, segment.to, segment);
    }
}

}  // namespace wl
