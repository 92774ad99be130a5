#pragma once
// The Bullet side of a PhysicsWorld. Engine-internal.
#include "platform/physics/BulletConvert.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace wl {

class PhysicsStepListener;
class TriangleMeshShape;

// Which pairs of Bullet objects may touch: not two parts of one body, not two triggers,
// not two things that never move, not layers the matrix keeps apart.
bool ObjectsMayCollide(const btCollisionObject* a, const btCollisionObject* b);
// The collider behind a Bullet object; childIndex picks a compound's child.
Collider* ColliderOf(const btCollisionObject* object, int childIndex);
// The body a Bullet object moves with (a compound's owner, a trigger's body), or null.
RigidBody* BodyOf(const btCollisionObject* object);

class LayerPairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

// Re-checks the filter for every pair each step, so layer and trigger changes apply to
// pairs that already overlap. A box meets a mesh triangle by triangle; a triangle
// plainly too far from the box for any contact gets no closest-point search.
class LayerDispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) override;
    btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* body0Wrap,
                                        const btCollisionObjectWrapper* body1Wrap,
                                        btPersistentManifold* sharedManifold,
                                        ebtDispatcherQueryType queryType) override;
};

// Whether a box's core (without its margin) and a triangle lie farther apart than
// `distance` along the triangle's normal or one of the box's axes: a lower bound of
// their true distance, so a box said apart from a triangle truly is.
bool BoxClearOfTriangle(const btVector3& halfExtents, const btTransform& boxPose, const btVector3 (&triangle)[3],
                        float distance);

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    // Structure.
    static void BuildShapes(const std::vector<Collider*>& colliders);  // of those whose shape is out of date
    void RebuildBody(RigidBody& body);
    void RebuildStandalone(Collider& collider);
    void RemoveStandalone(Collider& collider);
    void AddBodyToBullet(RigidBody& body);
    void RemoveBodyFromBullet(RigidBody& body);
    bool HierarchyChanged();  // some collider or wheel has a new parent

    // Stepping.
    void SyncBeforeStep(float dt);
    void BeginSubstep(float h, int substep, int substeps);
    void SyncAfterStep();
    void UpdateSprungMasses();

    PhysicsWorld& owner;
    // Declared in construction order; Bullet's world goes first.
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<LayerDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<LayerPairFilter> pairFilter;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    std::vector<Collider*> colliders;  // registration order
    std::vector<RigidBody*> bodies;
    std::vector<WheelCollider*> wheels;
    std::vector<PhysicsStepListener*> listeners;
    ContactTracker contacts;

    uint64_t nextId = 1;
    bool structureDirty = true;
    int substeps = 1;
    // The colliders with objects of their own, with the transform version last synced:
    // reading the versions from one list skips the many that never move without
    // visiting each collider. Refresh rebuilds it whenever it changes who has an object
    // (a collider that leaves always makes the next step refresh first).
    struct Watch {
        const Transform* transform;
        uint64_t version;
        Collider* collider;
    };
    std::vector<Watch> watched;
    // Changes whenever a still collider (no body, not riding on one) comes, goes or
    // moves, so what a body keeps of its still surroundings can be trusted until then.
    uint64_t stillVersion = 0;
    // GatherGround's box and what the broadphase holds in it.
    bool groundGathered = false;
    Vec3 groundLo{0.f}, groundHi{0.f};
    std::vector<const btBroadphaseProxy*> ground;
    std::vector<TriangleMeshShape*> groundMeshes;  // WorldMeshOf each of ground (null for bodies)
    uint64_t hierarchySeen = ~uint64_t{0};  // Transform::hierarchyChanges() at the last look
    int64_t steps = 0;
    Vec3 gravity{0.f, -9.81f, 0.f};
};

}  // namespace wl

namespace wl {

// Live worlds, most recently used last (Physics::CurrentWorld picks the last).
void RegisterWorld(PhysicsWorld& world);
void UnregisterWorld(PhysicsWorld& world);
void MarkWorldUsed(PhysicsWorld& world);

// A GameObject::layer value as a matrix index; values outside 0..31 count as layer 0.
int LayerIndex(int layer);

}  // namespace wl
