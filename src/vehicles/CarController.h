#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "vehicles/CarDriveType.h"
#include "vehicles/SpeedType.h"

#include <array>

namespace wl {

class RigidBody;
class WheelCollider;
class WheelEffects;

// Drivetrain of an opponent car: turns one command per physics step into steering,
// motor and brake torques, a speed cap, downforce, gears and revs, traction control
// and tyre effects; carries the opponent's health percentage.
class CarController : public Component {
public:
    static constexpr float kMetresPerSecondToMph = 2.23693629f;
    static constexpr float kMetresPerSecondToKph = 3.6f;

    CarDriveType m_CarDriveType = CarDriveType::FourWheelDrive;
    std::array<WheelCollider*, 4> m_WheelColliders{};  // 0, 1 front (steered); 2, 3 rear (handbrake)
    std::array<GameObject*, 4> m_WheelMeshes{};        // visible wheels, placed at the wheels' poses
    std::array<WheelEffects*, 4> m_WheelEffects{};
    Vec3 m_CentreOfMassOffset{0.f};      // m, car frame
    float m_MaximumSteerAngle = 0.f;     // degrees
    float m_SteerHelper = 0.f;           // 0..1, share of each yaw change also given to the velocity
    float m_TractionControl = 0.f;       // 0..1
    float m_FullTorqueOverAllWheels = 0.f;  // N·m
    float m_ReverseTorque = 0.f;         // N·m per wheel
    float m_MaxHandbrakeTorque = 0.f;    // N·m; the largest finite float from start
    float m_Downforce = 100.f;           // N per m/s
    SpeedType m_SpeedType = SpeedType::MPH;
    float m_Topspeed = 200.f;            // in m_SpeedType units
    static inline int NoOfGears = 5;
    float m_RevRangeBoundary = 1.f;
    float m_SlipLimit = 0.f;             // tyre slip that counts as spinning or skidding
    float m_BrakeTorque = 0.f;           // N·m per wheel

    float m_SteerAngle = 0.f;            // degrees, current
    int m_GearNum = 0;                   // 0 .. NoOfGears - 1
    float m_GearFactor = 0.f;            // 0..1 within the current gear's speed band
    float m_OldRotation = 0.f;           // degrees, yaw at the last SteerHelper run
    float m_CurrentTorque = 0.f;         // N·m available now, after traction control
    RigidBody* m_Rigidbody = nullptr;

    float BrakeInput = 0.f;  // last footbrake 0..1
    float Revs = 0.f;        // engine revs 0..1
    float AccelInput = 0.f;  // last accelerator 0..1

    bool destroyed = false;
    int health = 100;  // percentage, written only through ChangeHealth; may go negative

    float initialMaximumSteerAngle = 0.f;
    float initialFullTorqueOverAllWheels = 0.f;
    float initialDownforce = 0.f;
    float initialTopspeed = 0.f;
    float initialBrakeTorque = 0.f;

    void Start() override;

    void Move(float steering, float accel, float footbrake, float handbrake);
    void ChangeHealth(int percentage);
    void DestroyCar();

    // Speed of the body in mph, whatever m_SpeedType says; never negative.
    float CurrentSpeed() const;
    float MaxSpeed() const { return m_Topspeed; }
    float CurrentSteerAngle() const { return m_SteerAngle; }

private:
    void SteerHelper();
    void ApplyDrive(float accel, float footbrake);
    void CapSpeed();
    void CalculateGearFactor();
    void CalculateRevs();
    void GearChanging();
    void AddDownForce();
    void CheckForWheelSpin();
    void TractionControl();
    void AdjustTorque(float forwardSlip);
    bool AnySkidSoundPlaying() const;
};

}  // namespace wl
