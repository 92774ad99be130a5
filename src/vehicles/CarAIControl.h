#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"

#include <vector>

namespace wl {

class CarController;
class RigidBody;

// Computer driver of an opponent car. Every physics step it steers at the target
// point that the waypoint progress tracker keeps ahead of the car, picks a speed
// that drops for sharp turns, spinning and a near target, wanders a little, and
// hands steering, accelerator and brake to the drivetrain (CarController.Move).
// Every 0.5 s its sensor rays look for objects tagged "Obstacle" and override the
// steering to swerve; every 2 s it checks whether the car has moved. A stuck car,
// or one that keeps touching an obstacle or a reversing opponent, backs up for
// 5 s of wall-clock time with inverted steering.
class CarAIControl final : public Component {
public:
    // How caution (slowing down) is worked out.
    enum class BrakeCondition : int { NeverBrake = 0, TargetDirectionDifference = 1, TargetDistance = 2 };

    CarAIControl();

    float m_CautiousSpeedFactor = 0.05f;          // share of top speed when fully cautious
    float m_CautiousMaxAngle = 50.f;              // degrees at which caution is full
    float m_CautiousMaxDistance = 100.f;          // m: target distance at which caution starts
    float m_CautiousAngularVelocityFactor = 30.f; // degrees of caution per rad/s of spin
    float m_SteerSensitivity = 0.05f;             // steering per degree of target bearing
    float m_AccelSensitivity = 0.04f;             // accelerator per mph of speed shortfall
    float m_BrakeSensitivity = 1.f;               // brake per mph of speed excess
    float m_LateralWanderDistance = 3.f;          // m, sideways wander of the aim point; also the avoidance offset
    float m_LateralWanderSpeed = 0.1f;            // time scale of the sideways wander noise
    float m_AccelWanderAmount = 0.1f;             // share of the accelerator that wanders
    float m_AccelWanderSpeed = 0.1f;              // time scale of the accelerator wander noise
    BrakeCondition m_BrakeCondition = BrakeCondition::TargetDistance;
    bool m_Driving = false;                       // set by SetTarget (or the scene)
    Transform* m_Target = nullptr;                // the progress tracker's target point (scene-set)
    bool m_StopWhenTargetReached = false;
    float m_ReachTargetThreshold = 2.f;           // m
    float m_RandomPerlin = 0.f;                   // noise seed, random in 0..100 at wake
    CarController* m_CarController = nullptr;     // found at wake
    float m_AvoidOtherCarTime = 0.f;              // s of game time until which avoidance lasts
    float m_AvoidOtherCarSlowdown = 0.f;          // speed factor while avoiding (0.5 or 1)
    float m_AvoidPathOffset = 0.f;                // m, sideways aim offset while avoiding
    RigidBody* m_Rigidbody = nullptr;             // found at wake

    float sensorLength = 8.f;                     // m, base length of the sensor rays
    Vec3 frontSensorPosition{0.f, 0.2f, 0.5f};    // m, car frame: y up, z forward (x unused)
    float frontSideSensorPosition = 0.2f;         // m, sideways offset of the left and right sensors
    float frontSensorAngle = 30.f;                // degrees, angle of the angled rays
    bool avoiding = false;                        // the last sweep counted an obstacle
    bool reverse = false;                         // backing up
    Stopwatch timer;                              // real time of the backing up
    float timesCol = 0.f;                         // consecutive contact steps with an obstacle
    float timesColOC = 0.f;                       // contact steps with a reversing opponent
    float steerObstacle = 0.f;                    // steering of the last sweep that counted an obstacle
    bool destroyed = false;                       // set by DamageIA
    Vec3 previousPos{0.f};                        // m, position at the last stuck check

    // Counted sensor hits of the last sweep, from the ray's origin to the hit point
    // (debug lines for whoever draws them).
    struct DebugLine {
        Vec3 from{0.f};
        Vec3 to{0.f};
    };
    std::vector<DebugLine> debugLines;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnCollisionStay(const Collision& collision) override;

    void SetTarget(Transform* target);
    void Sensors();
    void UpdPreviousPos();
    void TimeReverse();
    static bool V3Equal(Vec3 a, Vec3 b);

    // Ray length (m) and angled-ray weight of a sweep at a speed in mph.
    struct SensorReach {
        float length;
        float angledWeight;
    };
    SensorReach SensorReachAt(float speedMph) const;

private:
    Routine StuckCheck();
    Routine SensorSweep();
    // Casts one sensor ray: whether it hit anything, and whether that counts (tag "Obstacle").
    struct RayResult {
        bool hit = false;
        bool counted = false;
        Vec3 normal{0.f};
        Vec3 point{0.f};
    };
    RayResult Cast(Vec3 from, Vec3 direction, float length);
};

}  // namespace wl
