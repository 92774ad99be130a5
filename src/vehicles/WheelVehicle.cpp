/*
 * Turns button flags into wheel torques and body forces. Start collects the body, wheels and
 * buttons; Update then runs the exhaust and refills boost, while FixedUpdate measures speed, lets
 * race flags or destruction end the step early, reads the controls and applies steering, drive or
 * brakes, jump, boost, drift and downforce in that order. Undamaged values come from a definition
 * that Tune copies before a setter changes it; ChangeHealth derives the weakened values that
 * FixedUpdate uses. The ray queries move the car's listed colliders to another layer for the
 * length of one query.
 */
#include "vehicles/WheelVehicle.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "flags/StaticVars.h"
#include "vehicles/SpeedType.h"
#include "vehicles/btnControl.h"
#include "vehicles/effects/ParticleSystem.h"

#include <cmath>

namespace wl {

namespace {

constexpr float kRaceOverStopRate = 2.f;        // 1/s: share of the ground speed taken off each second once the race is over
constexpr float kIdleMotorTorque = 0.0001f;      // N·m, keeps the wheels awake without driving
constexpr float kDestroyedMotorTorque = 5.f;     // N·m
constexpr int kIgnoreRaycastLayer = 2;

const char* BoolText(bool b) { return b ? "True" : "False"; }
// A null control counts as released, so a button object without a btnControl reads as not pressed.
bool Held(const btnControl* button) { return button && button->btnIsDown; }

}  // namespace

// The getters dereference definition_ unchecked, so it must be set from construction on.
WheelVehicle::WheelVehicle() { SetDefinition(DefaultPlayerDrive()); }

// Null selects the default drive. definition_ is replaced first because the initial values and
// MaxBoost() are read through it; the car's own tuned copy is dropped.
void WheelVehicle::SetDefinition(std::shared_ptr<const PlayerDriveDefinition> definition)
{
    definition_ = definition ? std::move(definition) : DefaultPlayerDrive();
    ownDefinition_.reset();
    brakeForce = initialBrakeForce();
    steerSpeed = initialSteerSpeed();
    diffGearing = initialDiffGearing();
    boost = MaxBoost();
}

// Copies on the first change, so that a setter does not alter a definition other holders share.
// Both pointers then refer to the copy, and getters reading definition_ see the change at once.
PlayerDriveDefinition& WheelVehicle::Tune()
{
    if (!ownDefinition_) {
        ownDefinition_ = std::make_shared<PlayerDriveDefinition>(*definition_);
        definition_ = ownDefinition_;
    }
    return *ownDefinition_;
}

float WheelVehicle::GetInput(const std::string& input) { return Input::GetAxis(input); }

void WheelVehicle::Start()
{
    if (boostClip && boostSource) boostSource->clip = boostClip;
    // Filled again because the definition's maximum may have been changed by a setter since
    // construction.
    boost = MaxBoost();
    _rb = GetComponent<RigidBody>();
    spawnPosition = transform().position();
    spawnRotation = transform().rotation();
    if (_rb && centerOfMass) _rb->SetCenterOfMass(centerOfMass->localPosition());

    wheels = gameObject().GetComponentsInChildren<WheelCollider>();
    for (WheelCollider* w : wheels) w->motorTorque = kIdleMotorTorque;

    FindButton("btnThrottle", "Buscando btn", btnThrottleGO, btnThrottle);
    FindButton("btnBrake", "Buscando btn frenar", btnBrakeGO, btnBrake);
    FindButton("btnLeft", "Buscando btn Left", btnLeftGO, btnLeft);
    FindButton("btnRight", "Buscando btn Right", btnRightGO, btnRight);
    FindButton("btnBoost", "Buscando btn", btnBoostGO, btnBoost);
    FindButton("btnHandbrake", "Buscando btn", btnHandbrakeGO, btnHandbrake);
}

// The object and its control are kept apart: FixedUpdate tests the object to learn whether a
// button exists, and the control to learn whether it is held.
void WheelVehicle::FindButton(const char* objectName, const char* searchMessage, GameObject*& go, btnControl*& control)
{
    go = scene().Find(objectName);
    Log::Info(searchMessage);
    if (go) {
        Log::Info(go->name);
        control = go->GetComponent<btnControl>();
    } else {
        control = nullptr;
        Log::Info("No encontrado");
    }
}

void WheelVehicle::Update()
{
    if (destroyed || StaticVars::gameOver) {
        // handbrake is raised once per emitter, as the car's exhaust goes out.
        for (auto& gas : gasParticles) {
            if (gas) gas->Stop();
            handbrake = true;
        }
    } else {
        for (auto& gas : gasParticles) {
            if (!gas) continue;
            // Called every frame without restarting the effect, since Play returns at once while
            // it is emitting.
            gas->Play();
            auto& rate = gas->emission.rateOverTime;
            // Closes a tenth of the gap each frame: at full throttle the target 150 is clamped to
            // 100, so a rate of 30 goes to 37. Without throttle the target is 30.
            rate = handbrake ? 0.f : math::Lerp(rate, math::Clamp(150.f * throttle, 30.f, 100.f), 0.1f);
        }
        // The refill also runs while boost burns, so at a regen of 0.2 a burn costs a net 0.8 s
        // per second.
        if (isPlayer && allowBoost) boost = std::min(boost + Time::deltaTime() * BoostRegen(), MaxBoost());
    }

    if (StaticVars::gameOver) {
        // The first emitter stands for the whole set, as the flames are started and stopped
        // together.
        if (!boostParticles.empty() && boostParticles.front() && boostParticles.front()->isPlaying())
            for (auto& p : boostParticles)
                if (p) p->Stop();
        if (boostSource && boostSource->isPlaying()) boostSource->Stop();
        for (auto& gas : gasParticles)
            if (gas) gas->Stop();
    }
}

void WheelVehicle::HoldAllWheels(float motor)
{
    for (WheelCollider* w : wheels) {
        w->motorTorque = motor;
        w->brakeTorque = brakeForce;
    }
}

void WheelVehicle::FixedUpdate()
{
    if (!_rb) return;
    // Only motion along the car's own forward axis counts, so a sideways slide reads as 0; 10 m/s
    // forward gives 36 km/h.
    speed = transform().InverseTransformDirection(_rb->velocity()).z * kMetresPerSecondToKph;

    // Comes before the start check, so that a car with a handbrake on is held while waiting for
    // the start.
    if (handbrake || manualHandbrake) HoldAllWheels(kIdleMotorTorque);
    if (!StaticVars::start) return;
    if (StaticVars::OutOfTime || StaticVars::RaceComplete) {
        // The race is over: brakes on, wheels straight, no boost; nothing drives the car.
        HoldAllWheels(kIdleMotorTorque);
        steering = 0.f;
        throttle = 0.f;
        boosting = false;
        for (WheelCollider* w : turnWheel) w->steerAngle = 0.f;
        // Locked wheels alone slide on for six seconds from top speed, into the
        // barriers; the car is brought to rest within about three.
        const Vec3 v = _rb->velocity();
        // Vertical speed is left to gravity. The deceleration shrinks with the speed, from 40 m/s²
        // at 20 m/s to 4 at 2 m/s, and does not depend on mass.
        _rb->AddForce(Vec3(-v.x, 0.f, -v.z) * kRaceOverStopRate, ForceMode::Acceleration);
        return;
    }
    if (destroyed) {
        HoldAllWheels(kDestroyedMotorTorque);
        return;
    }

    if (isPlayer) {
        // Only emptiness matters here; the named axis is not polled. Throttle and brake held
        // together cancel to 0.
        if (!throttleInput.empty()) {
            if (btnThrottleGO)
                throttle = GetValue(Held(btnThrottle)) - GetValue(Held(btnBrake));
            else
                Log::Info("No hay boton para acelerar");
        }
        // Without a boost button the flag keeps whatever value other code gave it.
        if (btnBoostGO) boosting = Held(btnBoost);
        if (btnLeftGO && btnRightGO)
            steering = turnInputCurve.Evaluate(GetValue(Held(btnRight)) - GetValue(Held(btnLeft))) * SteerAngle();
        const Vec3 v = _rb->velocity();
        // Compares squares to avoid a root: drifting needs more than 10 m/s (36 km/h) in any
        // direction.
        drift = GetInput(driftInput) > 0.f && glm::dot(v, v) > 100.f;
        jumping = GetInput(jumpInput) != 0.f;
    }

    // With a steerSpeed of 0.2 and a target of 30 degrees, a straight wheel goes to 6, then 10.8.
    // Damage lowers the fraction, so the steering answers more slowly.
    for (WheelCollider* w : turnWheel) w->steerAngle = math::Lerp(w->steerAngle, steering, steerSpeed);
    // Brake torque stays on a wheel until it is rewritten, and the drive branch below sets only
    // motor torque; without this the brakes would stay on after release.
    for (WheelCollider* w : wheels) w->brakeTorque = 0.f;

    // Without a handbrake button the flag is left alone, so a value set from outside lasts.
    if (btnHandbrakeGO) {
        if (Held(btnHandbrake)) {
            manualHandbrake = true;
            Log::Info(std::string("Handbrake: ") + BoolText(manualHandbrake));
        } else {
            manualHandbrake = false;
        }
    }

    // Applied again because the brakes were released above.
    if (manualHandbrake) {
        // Below 4 km/h either throttle direction drives, which lets the car change between forward
        // and reverse. At 50 km/h a throttle of -1 brakes first, then reverses once under 4.
        HoldAllWheels(kIdleMotorTorque);
    } else if (std::fabs(speed) < 4.f || math::Sign(speed) == math::Sign(throttle)) {
        // The torque is shared among the driven wheels: full throttle, 400 N·m from the curve and
        // a gearing of 2 give 400 N·m to each of two wheels.
        const float perWheel = throttle * MotorTorque().Evaluate(speed) * diffGearing / static_cast<float>(driveWheel.size());
        for (WheelCollider* w : driveWheel) w->motorTorque = perWheel;
    } else {
        // The control opposes the motion: brake.
        for (WheelCollider* w : wheels) w->brakeTorque = std::fabs(throttle) * brakeForce;
    }

    if (jumping && isPlayer) {
        if (!IsGrounded()) return;
        _rb->SetVelocity(_rb->velocity() + JumpVel() * transform().up());
    }

    if (boosting && allowBoost && boost > 0.1f) {
        // At or above top speed boost neither pushes nor drains.
        if (speed < static_cast<float>(GetMaxSpeed())) {
            _rb->AddForce(transform().forward() * (BoostForce() / 1000.f), ForceMode::Acceleration);
            boost = std::max(0.f, boost - Time::fixedDeltaTime);
            if (!boostParticles.empty() && boostParticles.front() && !boostParticles.front()->isPlaying())
                for (auto& p : boostParticles)
                    if (p) p->Play();
            if (boostSource && !boostSource->isPlaying()) boostSource->Play();
        }
    } else {
        if (!boostParticles.empty() && boostParticles.front() && boostParticles.front()->isPlaying())
            for (auto& p : boostParticles)
                if (p) p->Stop();
        if (boostSource && boostSource->isPlaying()) boostSource->Stop();
    }

    if (drift && allowDrift) {
        const float steerAngle = SteerAngle();
        const float driftIntensity = DriftIntensity();
        Vec3 driftForce = -transform().right();
        driftForce.y = 0.f;
        driftForce = math::Normalized(driftForce);
        // With no steering lock there is no steering fraction; count it as 0
        // rather than pushing a NaN into the body.
        if (steering != 0.f)
            driftForce *= steerAngle != 0.f ? _rb->mass() * speed / 7.f * throttle * steering / steerAngle : 0.f;
        const float steerFraction = steerAngle != 0.f ? steering / steerAngle : 0.f;
        // Half lock gives 0.5 x 0.1 = 0.05 rad/s per step about the car's up axis, before drift
        // intensity; as a velocity change it ignores inertia.
        const Vec3 driftTorque = transform().up() * 0.1f * steerFraction;
        _rb->AddForce(driftForce * driftIntensity, ForceMode::Force);
        _rb->AddTorque(driftTorque * driftIntensity, ForceMode::VelocityChange);
    }

    _rb->AddForce(-transform().up() * speed * Downforce(), ForceMode::Force);
}

// The answer is worked out once per rendered frame and shared by the physics steps within it. One
// airborne or inactive wheel makes it false.
bool WheelVehicle::IsGrounded()
{
    const int64_t frame = Time::frameCount();
    if (lastGroundCheck == frame) return isGrounded;
    lastGroundCheck = frame;
    bool grounded = true;
    for (WheelCollider* w : wheels)
        if (!w->gameObject().activeInHierarchy() || !w->isGrounded()) grounded = false;
    isGrounded = grounded;
    return isGrounded;
}

int WheelVehicle::GetMaxSpeed() const
{
    const auto& keys = MotorTorque().keys();
    if (keys.empty()) return 0;
    // The fraction is cut off, so a last key at 180.7 gives 180.
    return static_cast<int>(keys.back().time);
}

// Acts only when health falls through 75, 50 or 25, testing the lowest first so that a big drop
// lands in the right tier: 80 to 40 takes the middle one, and a brake force of 1500 becomes 1200.
// Factors apply to the undamaged values and so do not compound.
void WheelVehicle::ChangeHealth(int percentage)
{
    const int p = percentage;
    const int h = health;
    if (p < 25 && h >= 25) {
        brakeForce = initialBrakeForce() / 6.f;
        steerSpeed = initialSteerSpeed() / 6.f;
        diffGearing = initialDiffGearing() * 0.5f;
    } else if (p < 50 && h >= 50) {
        brakeForce = initialBrakeForce() / 1.25f;
        steerSpeed = initialSteerSpeed() / 1.25f;
        diffGearing = initialDiffGearing() / 1.25f;
    } else if (p < 75 && h >= 75) {
        brakeForce = initialBrakeForce() / 1.15f;
        steerSpeed = initialSteerSpeed() / 1.15f;
        diffGearing = initialDiffGearing() / 1.15f;
    }
    health = p;
}

void WheelVehicle::DestroyCar()
{
    Log::Info("Destruir");
    Log::Info(std::string("Destruir bool ") + BoolText(destroyed));
    // Update and FixedUpdate act on this flag from their next run, keeping the exhaust off and the
    // wheels braked.
    destroyed = true;
    StaticVars::playerDestroyed = true;
    for (WheelCollider* w : driveWheel) w->motorTorque = 0.f;
    for (auto& gas : gasParticles)
        if (gas) gas->Stop();
}

// Clears both velocities, or the car would carry its old motion away from the spawn pose. Health,
// boost and the destroyed flag are kept.
void WheelVehicle::ResetPos()
{
    transform().SetPosition(spawnPosition);
    transform().SetRotation(spawnRotation);
    if (_rb) {
        _rb->SetVelocity(Vec3(0.f));
        _rb->SetAngularVelocity(Vec3(0.f));
    }
}

void WheelVehicle::DisableCollidersRaycast()
{
    m_colLayers.resize(m_colliders.size());
    for (size_t i = 0; i < m_colliders.size(); ++i) {
        GameObject& go = m_colliders[i]->gameObject();
        // Two colliders on one object of layer 8 save 8 and then 2, because the first pass has
        // already moved the object.
        m_colLayers[i] = go.layer;
        go.layer = kIgnoreRaycastLayer;
    }
}

// Pairs with DisableCollidersRaycast by index, so m_colliders must not change between the two
// calls.
void WheelVehicle::EnableCollidersRaycast()
{
    // Last saved first: colliders that share an object (the car body has two) get
    // back the layer saved before any of them was moved.
    for (size_t i = m_colliders.size(); i-- > 0;) m_colliders[i]->gameObject().layer = m_colLayers[i];
}

float WheelVehicle::SphereRaycastOthers(Vec3 origin, Vec3 direction, float radius, float maxDistance, int layerMask)
{
    DisableCollidersRaycast();
    RaycastHit hit;
    const bool found = Physics::SphereCast(scene(), origin, radius, direction, hit, maxDistance, layerMask,
                                           QueryTriggerInteraction::Ignore);
    EnableCollidersRaycast();
    // A miss returns maxDistance, which a caller cannot tell from a hit at the very end of the
    // range.
    return found ? hit.distance : maxDistance;
}

// Returns the first hit between the two points, or the end point itself when the way is clear;
// triggers do not count.
Vec3 WheelVehicle::RaycastOthers(Vec3 from, Vec3 to, int layerMask)
{
    DisableCollidersRaycast();
    RaycastHit hit;
    const Vec3 delta = to - from;
    const bool found = Physics::Raycast(scene(), from, delta, hit, glm::length(delta), layerMask,
                                        QueryTriggerInteraction::Ignore);
    EnableCollidersRaycast();
    return found ? hit.point : to;
}

}  // namespace wl
