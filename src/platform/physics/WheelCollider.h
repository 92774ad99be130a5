#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/JointSpring.h"
#include "platform/physics/WheelFrictionCurve.h"
#include "platform/physics/WheelHit.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

namespace wl {

class PhysicsWorld;
class RigidBody;

// A car wheel on an object below the car's RigidBody. Every physics step it casts a ray
// down its object's -Y axis for the suspension, spins with its own inertia under
// motorTorque, brakeTorque and the ground's grip, and pushes the body with the
// suspension and tyre forces. The object's position is the top of the suspension
// travel; +Z is the rolling direction before steering.
//
// The tuning and input fields are read every physics step; set them freely.
class WheelCollider : public Component {
public:
    Vec3 center{0.f};               // top of the suspension travel in the object's frame, m
    float radius = 0.5f;            // m
    float suspensionDistance = 0.3f;  // suspension travel, m
    JointSpring suspensionSpring;
    float mass = 20.f;              // kg; the wheel's inertia is that of a disc
    float wheelDampingRate = 0.25f; // spin damping, N·m·s/rad
    // Height of the point where the forces act above the base of the resting wheel, m.
    // Raising it toward the centre of mass lessens body roll.
    float forceAppPointDistance = 0.f;
    WheelFrictionCurve forwardFriction = WheelFrictionCurve::DefaultForward();    // against the slip ratio
    WheelFrictionCurve sidewaysFriction = WheelFrictionCurve::DefaultSideways();  // against the slip angle, rad

    float motorTorque = 0.f;  // N·m on the axle; negative drives backwards
    float brakeTorque = 0.f;  // N·m, ≥ 0
    float steerAngle = 0.f;   // degrees about the object's up axis; positive turns right (+X)

    bool isGrounded() const { return grounded_; }
    // Fills hit and returns true when the wheel touched the ground in the last step.
    bool GetGroundHit(WheelHit& hit) const;
    // Centre and orientation of the visible wheel: suspension travel, steering and spin.
    void GetWorldPose(Vec3& position, Quat& rotation) const;
    float rpm() const;           // rev/min, positive rolling forward
    float sprungMass() const { return sprungMass_; }  // kg of the body this wheel carries
    RigidBody* attachedRigidbody() const { return attached_; }

    void OnEnable() override;
    void OnDisable() override;

    // Engine side. Before each fixed step: the wheels' poses on the body and the weight
    // each carries. Before each internal step: all wheels of the body push it, the
    // suspension of every wheel first, then their grip.
    static void UpdateBody(RigidBody& body);
    static void StepBody(PhysicsWorld& world, RigidBody& body, float dt);

private:
    friend class PhysicsWorld;

    // One wheel's contact during an internal step.
    struct Contact {
        Vec3 point{0.f};       // on the ground, world
        Vec3 forcePoint{0.f};  // where the forces act, world
        Vec3 up{0.f};          // suspension axis, world
        float load = 0.f;      // N
        RigidBody* ground = nullptr;
        // Velocity gravity adds during the step (m/s): grip that cancels it holds a
        // car still on a slope instead of letting it creep a step's worth each step.
        Vec3 drift{0.f};
        Vec3 forward{0.f};     // tyre axes on the ground, world
        Vec3 sideways{0.f};
        float kx = 0.f;        // speed change per N·s along them, this wheel's share of the body
        float ky = 0.f;
        bool locked = false;   // brake holds the wheel to the hub
        float fx = 0.f;        // tyre force so far, N
        float fy = 0.f;
        float holdX = 0.f;     // > 0: static grip (N) the axis may still use
        float holdY = 0.f;
        Vec3 gripImpulse{0.f}; // to apply this round, N·s

        void Push(RigidBody& owner, Vec3 impulse) const;
        Vec3 Slide(const RigidBody& owner) const;  // contact point velocity over the ground's
    };

    // The suspension's ray this step: from the top of its travel down past the tyre.
    struct Ray {
        Vec3 top{0.f};  // world
        Vec3 up{0.f};   // suspension axis, world
        float reach = 0.f;  // m: travel + radius
        Vec3 bottom() const { return top - up * reach; }
    };

    bool UpdateFrame(const RigidBody& body);  // true when the wheel's place on the body changed
    void Spin(float dt);
    Ray RayNow(Vec3 objectPosition, Quat bodyRotation) const;  // from the body object's pose
    bool Suspend(PhysicsWorld& world, RigidBody& owner, float dt, const Ray& ray);
    void Grip(RigidBody& owner, Quat bodyRotation, float dt, float wheelsSharing);
    bool Hold(RigidBody& owner, float dt, float wheelsSharing);
    void MeasureSlip(const RigidBody& owner);

    PhysicsWorld* world_ = nullptr;
    RigidBody* attached_ = nullptr;
    Transform* parentSeen_ = nullptr;
    float sprungMass_ = 0.f;

    // Pose relative to the body's object, refreshed at the start of each step.
    Vec3 localTop_{0.f};
    Quat localRotation_{1.f, 0.f, 0.f, 0.f};
    // What that pose was worked out from, when it came from the local poses between
    // the wheel and the body: while all of it stands, the pose does too.
    struct FrameSource {
        const RigidBody* body = nullptr;
        uint64_t hierarchy = 0;
        Vec3 center{0.f};
        Vec3 bodyScale{0.f};
        std::array<std::pair<const Transform*, uint64_t>, 4> chain{};  // wheel first
        size_t links = 0;  // 0: not kept
    } frameSource_;
    bool FrameSourceStands(const RigidBody& body) const;

    float angularVelocity_ = 0.f;  // rad/s
    float spinAngle_ = 0.f;        // rad
    float steeredFor_ = NAN;       // the steerAngle steered_ was worked out for
    Vec3 steered_{0.f, 0.f, 1.f};  // forward turned by steerAngle about up, in the wheel's frame
    float compression_ = 0.f;      // m, 0 fully extended
    bool grounded_ = false;
    WheelHit hit_;
    Contact contact_;
    // The friction curves made ready for the tyre solver, and what they were made from.
    struct PreparedCurve {
        WheelFrictionCurve from;
        WheelFrictionCurve::Prepared curve{from};
        const WheelFrictionCurve::Prepared& For(const WheelFrictionCurve& c)
        {
            if (!(c == from)) {
                from = c;
                curve = WheelFrictionCurve::Prepared(c);
            }
            return curve;
        }
    };
    PreparedCurve forwardCurve_, sidewaysCurve_;
};

}  // namespace wl
