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
class TriangleMeshShape;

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

// The still colliders (without a body, and not riding on one) whose broadphase box
// meets [lo, hi], in the order a box search meets them.
void CollectStill(btCollisionWorld& world, Vec3 lo, Vec3 hi, std::vector<const btBroadphaseProxy*>& out);
// Appends to out the candidates whose broadphase box meets [lo, hi], as a box search
// would find them.
void AddWithin(const std::vector<const btBroadphaseProxy*>& candidates, Vec3 lo, Vec3 hi,
               std::vector<const btBroadphaseProxy*>& out);
// The entry's triangle mesh when its object is one laid out in world space (a track
// piece), whose grid a ray may ask directly; else null.
TriangleMeshShape* WorldMeshOf(const btBroadphaseProxy& entry);
// CastRay for a short segment among entries collected around it: visits the entries
// the segment's own box search would meet, in their order in the list. worldMeshes[i]
// is WorldMeshOf(*nearby[i]) worked out ahead (null for every entry is also right).
void CastRayAmong(const std::vector<const btBroadphaseProxy*>& nearby, const std::vector<TriangleMeshShape*>& worldMeshes,
                  Vec3 from, Vec3 to, RayVisitor& visitor);

}  // namespace wl
