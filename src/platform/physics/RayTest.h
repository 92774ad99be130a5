#pragma once
// Ray tests against the Bullet world's surfaces. Engine-internal.
//
// Bullet's own ray test finds boxes by GJK iteration, which misses large boxes (a floor
// hundreds of metres wide) now and then; boxes, alone or in a compound, are tested
// exactly here and every other shape goes to Bullet's single-shape ray test.
#include "platform/core/Math.h"

#include <vector>

class btCollisionObject;
class btCollisionWorld;
struct btBroadphaseProxy;

namespace wl {

class Collider;

struct RaySurfaceHit {
    float fraction;  // along the segment, 0..1
    Vec3 normal;     // world, unit
    const btCollisionObject* object;
    int childIndex;  // compound child, else −1
};

class RayVisitor {
public:
    virtual ~RayVisitor() = default;
    // Whether the object is worth testing at all.
    virtual bool Accept(const btCollisionObject& object) = 0;
    // One surface crossed by the segment (the nearest crossing of that shape), in no
    // set order. Surfaces around the segment's start are not reported.
    virtual void Hit(const RaySurfaceHit& hit) = 0;
};

void CastRay(btCollisionWorld& world, Vec3 from, Vec3 to, RayVisitor& visitor);

// What a box search of the broadphase meets in [lo, hi], in the order it meets it, so
// several short segments inside that box can share one search.
void CollectNearby(btCollisionWorld& world, Vec3 lo, Vec3 hi, std::vector<const btBroadphaseProxy*>& out);
// CastRay for a short segment inside the collected box: visits the collected entries
// the segment's own box search would meet, in the same order.
void CastRayAmong(const std::vector<const btBroadphaseProxy*>& nearby, Vec3 from, Vec3 to, RayVisitor& visitor);

}  // namespace wl
