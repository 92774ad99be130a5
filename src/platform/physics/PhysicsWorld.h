#pragma once
#include "platform/core/Math.h"
#include "platform/core/SceneSystem.h"
#include "platform/physics/RaycastHit.h"

#include <memory>
#include <vector>

namespace wl {

class Collider;
class PhysicsStepListener;
class RigidBody;
class WheelCollider;

// The Bullet world of one scene (scene.GetOrAddSystem<PhysicsWorld>()), created by the
// first physics component. Each fixed step it:
//   1. picks up added, removed and changed colliders and bodies;
//   2. moves static colliders, triggers and kinematic bodies to their Transforms, and
//      teleports dynamic bodies whose Transform game code has moved;
//   3. runs `substeps` internal steps; before each, the wheels push their bodies and
//      the step listeners run;
//   4. writes dynamic bodies' poses to their Transforms;
//   5. calls OnCollisionEnter/Stay/Exit and OnTriggerEnter/Exit.
// Time scale 0 means no fixed steps, so nothing moves.
class PhysicsWorld final : public SceneSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void FixedStep(Scene& scene, float dt) override;
    void LateFrame(Scene& scene) override;
    int order() const override { return -100; }  // before systems that read poses

    Vec3 gravity() const;  // m/s²
    void SetGravity(Vec3 metresPerSecondSquared);
    // Internal steps per fixed step (1 to 16); more is steadier and costs more.
    int substeps() const;
    void SetSubsteps(int count);
    int64_t stepCount() const;  // fixed steps run so far

    // Queries (Physics:: forwards here). maxDistance in m; direction need not be unit.
    bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                 QueryTriggerInteraction triggers);
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                       QueryTriggerInteraction triggers);
    bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                    int layerMask, QueryTriggerInteraction triggers);
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius, int layerMask,
                                         QueryTriggerInteraction triggers);

    // Engine code that acts on bodies before every internal step; it must be removed
    // before it is destroyed.
    void AddStepListener(PhysicsStepListener& listener);
    void RemoveStepListener(PhysicsStepListener& listener);

    // Engine side: components register while enabled in an active object.
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider, bool notify = true);
    void ColliderChanged(Collider& collider);
    void AddBody(RigidBody& body);
    void RemoveBody(RigidBody& body);
    void BodyChanged(RigidBody& body);     // settings that need a rebuild
    void BodyTeleported(RigidBody& body);  // takes the pose of its Transform now
    void AddWheel(WheelCollider& wheel);
    void RemoveWheel(WheelCollider& wheel);
    // Applies pending additions and changes now (before a step or a query).
    void Refresh();

    // Engine side, for wheels: the nearest solid collider on the segment, skipping the
    // given body's own colliders and layers the matrix keeps apart from `layer`.
    struct GroundHit {
        Vec3 point{0.f};
        Vec3 normal{0.f};
        float fraction = 1.f;  // along the segment
        Collider* collider = nullptr;
        RigidBody* body = nullptr;  // the ground's body, if it has one
    };
    bool CastGroundRay(Vec3 from, Vec3 to, const RigidBody* ignore, int layer, GroundHit& hit);
    // Ground rays that all lie in [lo, hi] (a body's wheels) share one broadphase search
    // from GatherGround until ForgetGround; the hits are the same as without it. The
    // body keeps the still colliders around it from one step to the next.
    void GatherGround(RigidBody& around, Vec3 lo, Vec3 hi);
    void ForgetGround();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace wl
