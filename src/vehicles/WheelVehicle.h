#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Curve.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

#include <cstdint>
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
class WheelVehicle : public Component {
public:
    WheelVehicle();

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

    AnimationCurve motorTorque{{0.f, 200.f, 0.f, 0.f}, {50.f, 300.f, 0.f, 0.f}, {200.f, 0.f, 0.f, 0.f}};  // N·m (y) against km/h (x)
    float diffGearing = 4.f;     // torque multiplier
    float brakeForce = 1500.f;   // N·m per wheel
    float steerAngle = 30.f;     // degrees, full lock
    float steerSpeed = 0.2f;     // fraction of the steering gap closed per physics step
    float jumpVel = 1.3f;        // m/s along the car's up axis
    float driftIntensity = 1.f;

    Vec3 spawnPosition{0.f};     // m, world; taken at start
    Quat spawnRotation{1.f, 0.f, 0.f, 0.f};
    Transform* centerOfMass = nullptr;  // its local position becomes the body's centre of mass

    float downforce = 1.f;       // N per km/h
    float steering = 0.f;        // degrees, target steer angle
    float throttle = 0.f;        // -1 (brake/reverse) .. 1 (accelerate)
    bool handbrake = false;      // raised when destroyed or the game is over
    bool manualHandbrake = false;  // held by the button, or set by the garage
    bool allowDrift = true;
    bool drift = false;          // drift requested this step
    float speed = 0.f;           // km/h forward, negative when reversing

    std::vector<Ref<ParticleSystem>> gasParticles;  // exhaust

    bool allowBoost = true;
    float maxBoost = 10.f;       // s of boost
    float boost = 10.f;          // s of boost left; filled to maxBoost at start
    float boostRegen = 0.2f;     // s of boost refilled per s
    float boostForce = 5000.f;   // push of boostForce / 1000 m/s²
    bool boosting = false;
    bool jumping = false;
    std::vector<Ref<ParticleSystem>> boostParticles;  // boost flames
    AudioClipPtr boostClip;
    AudioSource* boostSource = nullptr;

    RigidBody* _rb = nullptr;
    std::vector<WheelCollider*> wheels;  // every wheel under the car

    float initialBrakeForce = 0.f;   // N·m, undamaged
    float initialSteerSpeed = 0.f;   // undamaged
    float initialDiffGearing = 0.f;  // undamaged

    std::vector<Collider*> m_colliders;  // hidden from SphereRaycastOthers / RaycastOthers
    std::vector<int> m_colLayers;        // saved layers of m_colliders

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    void ChangeHealth(int percentage);
    void DestroyCar();
    // Top speed in km/h: the speed of the last key of motorTorque.
    int GetMaxSpeed() const;
    // Back at the spawn pose, at rest.
    void ResetPos();
    // Ray queries that ignore the car's own listed colliders. Distance in m.
    float SphereRaycastOthers(Vec3 origin, Vec3 direction, float radius, float maxDistance, int layerMask);
    Vec3 RaycastOthers(Vec3 from, Vec3 to, int layerMask);

    static float GetValue(bool isPress) { return isPress ? 1.f : 0.f; }
    static float GetInput(const std::string& input);

    // Properties; the setters clamp as noted.
    bool IsPlayer() const { return isPlayer; }
    void SetIsPlayer(bool v) { isPlayer = v; }
    float DiffGearing() const { return diffGearing; }
    void SetDiffGearing(float v) { diffGearing = v; }
    float BrakeForce() const { return brakeForce; }
    void SetBrakeForce(float v) { brakeForce = v; }
    float SteerAngle() const { return steerAngle; }
    void SetSteerAngle(float v) { steerAngle = math::Clamp(v, 0.f, 50.f); }
    float SteerSpeed() const { return steerSpeed; }
    void SetSteerSpeed(float v) { steerSpeed = math::Clamp(v, 0.001f, 1.f); }
    float JumpVel() const { return jumpVel; }
    void SetJumpVel(float v) { jumpVel = math::Clamp(v, 1.f, 1.5f); }
    float DriftIntensity() const { return driftIntensity; }
    void SetDriftIntensity(float v) { driftIntensity = math::Clamp(v, 0.f, 2.f); }
    float Downforce() const { return downforce; }
    void SetDownforce(float v) { downforce = math::Clamp(v, 0.f, 5.f); }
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
    float MaxBoost() const { return maxBoost; }
    void SetMaxBoost(float v) { maxBoost = v; }
    float Boost() const { return boost; }
    void SetBoost(float v) { boost = math::Clamp(v, 0.f, maxBoost); }
    float BoostRegen() const { return boostRegen; }
    void SetBoostRegen(float v) { boostRegen = math::Clamp(v, 0.f, 1.f); }
    float BoostForce() const { return boostForce; }
    void SetBoostForce(float v) { boostForce = v; }
    float Speed() const { return speed; }
    const std::vector<WheelCollider*>& DriveWheel() const { return driveWheel; }
    const std::vector<WheelCollider*>& TurnWheel() const { return turnWheel; }
    bool IsGrounded();

private:
    void FindButton(const char* objectName, const char* searchMessage, GameObject*& go, btnControl*& control);
    void HoldAllWheels(float motor);
    void DisableCollidersRaycast();
    void EnableCollidersRaycast();
};

}  // namespace wl
