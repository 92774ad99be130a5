#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsLink.h"

#include <cstdint>
#include <memory>
#include <vector>

struct btBroadphaseProxy;
class btCompoundShape;
class btRigidBody;

namespace wl {

class Collider;
class PhysicsWorld;
class TriangleMeshShape;
class WheelCollider;

// How AddForce and its relatives treat their vector.
enum class ForceMode {
    Force,           // N (N·m for torques), spread over the next physics step
    Acceleration,    // m/s² (rad/s²) over the next step, whatever the mass
    Impulse,         // N·s (N·m·s), applied at once
    VelocityChange,  // m/s (rad/s), applied at once, whatever the mass
};

// Axes a body may not move along or turn about (world axes).
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b)
{
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag)
{
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) == static_cast<uint32_t>(flag);
}

// Puts an object under physical simulation: gravity, forces and contacts move it, and
// its pose is written to its Transform after every physics step. Its shape is the
// compound of the (non-trigger) colliders on its object and on children that have no
// body of their own. A kinematic body is moved by game code only (its Transform, or
// MovePosition/MoveRotation) and pushes dynamic bodies aside.
//
// Moving the Transform from game code teleports the body before the next step, keeping
// its velocity; SetPosition/SetRotation do the same at once.
class RigidBody final : public Component {
public:
    RigidBody();
    ~RigidBody() override;

    float mass() const { return mass_; }  // kg
    void SetMass(float kg);
    // Linear and angular drag: each step the velocity is divided by 1 + drag × step.
    float drag() const { return drag_; }  // 1/s
    void SetDrag(float value);
    float angularDrag() const { return angularDrag_; }  // 1/s
    void SetAngularDrag(float value);

    Vec3 velocity() const;  // m/s, of the centre of mass
    void SetVelocity(Vec3 metresPerSecond);
    Vec3 angularVelocity() const;  // rad/s, world axes
    void SetAngularVelocity(Vec3 radiansPerSecond);

    // Centre of mass in the object's frame, m. By default the volume-weighted centre of
    // the colliders; once set it stays until ResetCenterOfMass.
    Vec3 centerOfMass() const { return centerOfMass_; }
    void SetCenterOfMass(Vec3 local);
    void ResetCenterOfMass();
    Vec3 worldCenterOfMass() const;
    // Principal moments about the centre of mass in the object's axes, kg·m².
    Vec3 inertiaTensor() const { return inertiaPerKg_ * mass_; }

    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool value);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool value);
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints value);

    // Pose of the object (not of the centre of mass). Setting teleports.
    Vec3 position() const;
    Quat rotation() const;
    void SetPosition(Vec3 worldPosition);
    void SetRotation(Quat worldRotation);
    // Kinematic: reach this pose at the next step, pushing what is in the way.
    // Dynamic: teleports, as SetPosition/SetRotation.
    void MovePosition(Vec3 worldPosition);
    void MoveRotation(Quat worldRotation);

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);  // object's axes
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vec3 localTorque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec3 force, Vec3 worldPosition, ForceMode mode = ForceMode::Force);
    // Velocity of the body at a world point, m/s.
    Vec3 GetPointVelocity(Vec3 worldPoint) const;

    // A body that has been still for 2 s sleeps until something touches or pushes it.
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

    // Engine side.
    const std::vector<Collider*>& colliders() const { return colliders_; }
    const std::vector<WheelCollider*>& wheels() const { return wheels_; }
    btRigidBody* bulletBody() const { return body_.get(); }
    PhysicsWorld* world() const { return world_; }
    Vec3 preStepVelocity() const { return preStepVelocity_; }  // at the start of the internal step
    Collider* ChildCollider(int index) const;

private:
    friend class PhysicsWorld;
    friend class WheelCollider;

    void ApplyBulletSettings();
    void ApplyConstraints();
    void ApplyGravity();
    Vec3 WorldInertiaTimes(Vec3 v) const;  // kg·m² × v in world axes

    float mass_ = 1.f;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    bool customCenterOfMass_ = false;
    Vec3 centerOfMass_{0.f};
    Vec3 inertiaPerKg_{1.f / 6.f};  // a 1 m cube until colliders are known, m²

    // Used while the body is outside a world.
    Vec3 velocity_{0.f};
    Vec3 angularVelocity_{0.f};

    // Forces of ForceMode::Force/Acceleration for the coming step, N and N·m.
    Vec3 pendingForce_{0.f};
    Vec3 pendingTorque_{0.f};

    // World bookkeeping.
    PhysicsWorld* world_ = nullptr;
    uint64_t id_ = 0;
    bool shapeDirty_ = true;
    bool inBulletWorld_ = false;
    std::vector<Collider*> colliders_;  // the compound's children, in order
    std::vector<WheelCollider*> wheels_;
    // The still colliders around the wheels, searched for in a box a little larger than
    // theirs and kept while the wheels stay inside it and none of them changes.
    struct StillAround {
        const void* world = nullptr;
        uint64_t version = 0;
        Vec3 lo{0.f}, hi{-1.f};
        std::vector<const btBroadphaseProxy*> proxies;
        std::vector<TriangleMeshShape*> worldMeshes;  // WorldMeshOf each of proxies
    } stillAround_;
    // What the wheels' sprung masses were last shared for (a new wheel set, mass or
    // centre of mass shares them again).
    struct SprungFor {
        float mass = -1.f;
        size_t wheels = 0;
        Vec3 centerOfMass{0.f};
    } sprungFor_;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btRigidBody> body_;
    PhysicsLink link_;
    Vec3 syncedPosition_{0.f};  // Transform pose after the last write-back
    Vec3 dampingFrom_{-1.f};    // drag, angular drag and step length the damping was set for
    Quat syncedRotation_{1.f, 0.f, 0.f, 0.f};
    bool hasMoveTarget_ = false;  // kinematic MovePosition/MoveRotation pending
    Vec3 movePosition_{0.f};
    Quat moveRotation_{1.f, 0.f, 0.f, 0.f};
    Vec3 kinematicFromPosition_{0.f};  // kinematic pose at the start of the step
    Quat kinematicFromRotation_{1.f, 0.f, 0.f, 0.f};
    Vec3 kinematicToPosition_{0.f};
    Quat kinematicToRotation_{1.f, 0.f, 0.f, 0.f};
    Vec3 preStepVelocity_{0.f};  // at the start of the current internal step
};

}  // namespace wl
