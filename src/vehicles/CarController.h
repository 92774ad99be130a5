#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "vehicles/CarDefinition.h"

#include <array>
#include <memory>

namespace wl {

class RigidBody;
class WheelCollider;
class WheelEffects;

// Drivetrain of an opponent car: turns one command per physics step into steering,
// motor and brake torques, a speed cap, downforce, gears and revs, traction control
// and tyre effects; carries the opponent's health percentage.
//
// Its settings (drive type, steer helper, traction control, reverse torque, speed
// unit, slip limit and the undamaged values) are read from the car's
// OpponentDriveDefinition, which the drivetrain refers to rather than copying.
class CarController : public Component {
public:
    // Refers to the default opponent drive until a car's is given.
    CarController();

    const OpponentDriveDefinition& definition() const { return *definition_; }
    // The car's settings. The values damage lowers start again from the new
    // definition's.
    void SetDefinition(std::shared_ptr<const OpponentDriveDefinition> definition);

    std::array<WheelCollider*, 4> m_WheelColliders{};  // 0, 1 front (steered); 2, 3 rear (handbrake)
    std::array<GameObject*, 4> m_WheelMeshes{};        // visible wheels, placed at the wheels' poses
    std::array<WheelEffects*, 4> m_WheelEffects{};
    Vec3 m_CentreOfMassOffset{0.f};      // m, car frame (the body's, given with the wheels)
    float m_MaxHandbrakeTorque = 0.f;    // N·m; the largest finite float from start
    static constexpr int NoOfGears = 5;
    float m_RevRangeBoundary = 1.f;      // revs 0..1 between the low and the high range of a gear

    // The definition's values as damage has lowered them (ChangeHealth).
    float m_MaximumSteerAngle = 0.f;     // degrees
    float m_FullTorqueOverAllWheels = 0.f;  // N·m
    float m_Downforce = 0.f;             // N per m/s of body speed
    float m_Topspeed = 0.f;              // in the definition's speedType units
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

    // Undamaged values, from the definition.
    float initialMaximumSteerAngle() const { return definition_->maximumSteerAngle; }
    float initialFullTorqueOverAllWheels() const { return definition_->fullTorqueOverAllWheels; }
    float initialDownforce() const { return definition_->downforce; }
    float initialTopspeed() const { return definition_->topspeed; }
    float initialBrakeTorque() const { return definition_->brakeTorque; }

    void Start() override;

    void Move(float steering, float accel, float footbrake, float handbrake);
    void ChangeHealth(int percentage);
    void DestroyCar();

    // Speed of the body in mph, whatever the speed unit of the definition; never negative.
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

    std::shared_ptr<const OpponentDriveDefinition> definition_;
};

}  // namespace wl
