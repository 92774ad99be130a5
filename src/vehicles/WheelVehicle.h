#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Curve.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "vehicles/CarDefinition.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wl {

class AudioSource;
class Collider;
class ParticleSystem;
class RigidBody;
class WheelCollider;
class btnControl;

// Controller of the player's car: turns the six driving buttons and the drift and
// jump axes into wheel torques, steering, boost, drift, jump and downforce; obeys
// the race flags; weakens the car as its health percentage falls.
//
// Its settings (torque curve, steering lock, jump, drift, downforce, boost) are
// read from the car's PlayerDriveDefinition, which the controller refers to
// rather than copying; the members below are its runtime state.
class WheelVehicle : public Component {
public:
    // Refers to the default player drive until a car's is given.
    WheelVehicle();

    const PlayerDriveDefinition& definition() const { return *definition_; }
    // The car's settings. The values damage lowers (brake force, steer speed, diff
    // gearing) start again from the new definition's.
    void SetDefinition(std::shared_ptr<const PlayerDriveDefinition> definition);

    bool isPlayer = true;  // read the controls and refill boost

    GameObject* btnThrottleGO = nullptr;
    btnControl* btnThrottle = nullptr;
    GameObject* btnBrakeGO = nullptr;
    btnControl* btnBrake = nullptr;
    GameObject* btnLeftGO = nullptr;
    btnControl* btnLeft = nullptr;
    GameObject* btnRightGO = nullptr;
    btnControl* btnRight = nullptr;
    GameObject* btnBoostGO = nullptr;
    btnControl* btnBoost = nullptr;
    GameObject* btnHandbrakeGO = nullptr;
    btnControl* btnHandbrake = nullptr;

    bool destroyed = false;
    int health = 100;  // percentage, written only through ChangeHealth; may go negative

    std::string throttleInput = "Throttle";  // empty: throttle is left to other code
    std::string brakeInput = "Brake";        // not read
    std::string turnInput = "Horizontal";    // not read
    std::string jumpInput = "Jump";
    std::string driftInput = "Drift";
    std::string boostInput = "Boost";        // not read

    AnimationCurve turnInputCurve = AnimationCurve::Linear(-1.f, -1.f, 1.f, 1.f);  // button steering -1..1 to a steering fraction

    std::vector<WheelCollider*> driveWheel;  // wheels that get motor torque
    std::vector<WheelCollider*> turnWheel;   // wheels that steer

    bool isGrounded = false;    // cached grounding check
    int64_t lastGroundCheck = 0;  // frame number of the cached check

    // The definition's values as damage has lowered them (ChangeHealth).
    float diffGearing = 0.f;     // torque multiplier
    float brakeForce = 0.f;      // N·m per wheel
    float steerSpeed = 0.f;      // fraction of the steering gap closed per physics step

    Vec3 spawnPosition{0.f};     // m, world; taken at start
    Quat spawnRotation{1.f, 0.f, 0.f, 0.f};
    Transform* centerOfMass = nullptr;  // its local position becomes the body's centre of mass

    float steering = 0.f;        // degrees, target steer angle
    float throttle = 0.f;        // -1 (brake/reverse) .. 1 (accelerate)
    bool handbrake = false;      // raised when destroyed or the game is over
    bool manualHandbrake = false;  // held by the button, or set by the garage
    bool allowDrift = true;
    bool drift = false;          // drift requested this step
    float speed = 0.f;           // km/h forward, negative when reversing

    std::vector<Ref<ParticleSystem>> gasParticles;  // exhaust

    bool allowBoost = true;
    float boost = 0.f;           // s of boost left; filled to MaxBoost() at start
    bool boosting = false;
    bool jumping = false;
    std::vector<Ref<ParticleSystem>> boostParticles;  // boost flames
    AudioClipPtr boostClip;
    AudioSource* boostSource = nullptr;

    RigidBody* _rb = nullptr;
    std::vector<WheelCollider*> wheels;  // every wheel under the car

    // Undamaged values, from the definition.
    float initialBrakeForce() const { return definition_->brakeForce; }  // N·m per wheel
    float initialSteerSpeed() const { return PlayerDriveDefinition::kSteerSpeed.Clamp(definition_->steerSpeed); }
    float initialDiffGearing() const { return definition_->diffGearing; }

    std::vector<Collider*> m_colliders;  // hidden from SphereRaycastOthers / RaycastOthers
    std::vector<int> m_colLayers;        // saved layers of m_colliders

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    void ChangeHealth(int percentage);
    void DestroyCar();
    // Top speed in km/h: the speed of the last key of the torque curve.
    int GetMaxSpeed() const;
    // Back at the spawn pose, at rest.
    void ResetPos();
    // Ray queries that ignore the car's own listed colliders. Distance in m.
    float SphereRaycastOthers(Vec3 origin, Vec3 direction, float radius, float maxDistance, int layerMask);
    Vec3 RaycastOthers(Vec3 from, Vec3 to, int layerMask);

    static float GetValue(bool isPress) { return isPress ? 1.f : 0.f; }
    static float GetInput(const std::string& input);

    // Properties. The settings among them read the definition, held within its
    // ranges; their setters give this car its own copy of the definition first.
    const AnimationCurve& MotorTorque() const { return definition_->motorTorque; }  // N·m against km/h
    bool IsPlayer() const { return isPlayer; }
    void SetIsPlayer(bool v) { isPlayer = v; }
    float DiffGearing() const { return diffGearing; }
    void SetDiffGearing(float v) { diffGearing = v; }
    float BrakeForce() const { return brakeForce; }
    void SetBrakeForce(float v) { brakeForce = v; }
    float SteerAngle() const { return PlayerDriveDefinition::kSteerAngle.Clamp(definition_->steerAngle); }  // degrees
    void SetSteerAngle(float v) { Tune().steerAngle = PlayerDriveDefinition::kSteerAngle.Clamp(v); }
    float SteerSpeed() const { return steerSpeed; }
    void SetSteerSpeed(float v) { steerSpeed = PlayerDriveDefinition::kSteerSpeed.Clamp(v); }
    float JumpVel() const { return PlayerDriveDefinition::kJumpVel.Clamp(definition_->jumpVel); }  // m/s
    void SetJumpVel(float v) { Tune().jumpVel = PlayerDriveDefinition::kJumpVel.Clamp(v); }
    float DriftIntensity() const { return PlayerDriveDefinition::kDriftIntensity.Clamp(definition_->driftIntensity); }
    void SetDriftIntensity(float v) { Tune().driftIntensity = PlayerDriveDefinition::kDriftIntensity.Clamp(v); }
    float Downforce() const { return PlayerDriveDefinition::kDownforce.Clamp(definition_->downforce); }  // N per km/h
    void SetDownforce(float v) { Tune().downforce = PlayerDriveDefinition::kDownforce.Clamp(v); }
    float Steering() const { return steering; }
    void SetSteering(float v) { steering = math::Clamp(v, -1.f, 1.f); }
    float Throttle() const { return throttle; }
    void SetThrottle(float v) { throttle = math::Clamp(v, -1.f, 1.f); }
    bool Handbrake() const { return handbrake; }
    void SetHandbrake(bool v) { handbrake = v; }
    bool ManualHandbrake() const { return manualHandbrake; }
    void SetManualHandbrake(bool v) { manualHandbrake = v; }
    bool Drift() const { return drift; }
    void SetDrift(bool v) { drift = v; }
    float MaxBoost() const { return definition_->maxBoost; }  // s
    void SetMaxBoost(float v) { Tune().maxBoost = v; }
    float Boost() const { return boost; }
    void SetBoost(float v) { boost = math::Clamp(v, 0.f, MaxBoost()); }
    float BoostRegen() const { return PlayerDriveDefinition::kBoostRegen.Clamp(definition_->boostRegen); }  // s per s
    void SetBoostRegen(float v) { Tune().boostRegen = PlayerDriveDefinition::kBoostRegen.Clamp(v); }
    float BoostForce() const { return definition_->boostForce; }  // push of BoostForce() / 1000 m/s²
    void SetBoostForce(float v) { Tune().boostForce = v; }
    float Speed() const { return speed; }
    const std::vector<WheelCollider*>& DriveWheel() const { return driveWheel; }
    const std::vector<WheelCollider*>& TurnWheel() const { return turnWheel; }
    bool IsGrounded();

private:
    PlayerDriveDefinition& Tune();  // this car's own copy of its definition, to change
    void FindButton(const char* objectName, const char* searchMessage, GameObject*& go, btnControl*& control);
    void HoldAllWheels(float motor);
    void DisableCollidersRaycast();
    void EnableCollidersRaycast();

    std::shared_ptr<const PlayerDriveDefinition> definition_;
    std::shared_ptr<PlayerDriveDefinition> ownDefinition_;  // set once a setter has changed a setting
};

}  // namespace wl
