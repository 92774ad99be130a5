/*
 * Turns one driving command per physics step into wheel torques and body velocity for an opponent
 * car. Move is the entry point: it clamps the command, steers, drives or brakes, caps the speed,
 * then works out revs, gear, downforce, tyre effects and traction control. These steps share
 * m_CurrentTorque, which traction control adjusts at the end of one step and ApplyDrive spends in
 * the next. Start has to run first, because it finds the body and sets the starting torque.
 * ChangeHealth and DestroyCar lower the limits from outside this cycle.
 */
#include "vehicles/CarController.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Screen.h"
#include "vehicles/WheelEffects.h"

#include <cmath>
#include <limits>

namespace wl {

CarController::CarController() { SetDefinition(DefaultOpponentDrive()); }

// A null definition falls back to the shared default, so definition_ can be dereferenced without a
// check everywhere else. m_CurrentTorque is left alone here; Start derives it, so a definition
// given before Start also shapes the starting torque.
void CarController::SetDefinition(std::shared_ptr<const OpponentDriveDefinition> definition)
{
    definition_ = definition ? std::move(definition) : DefaultOpponentDrive();
    m_MaximumSteerAngle = initialMaximumSteerAngle();
    m_FullTorqueOverAllWheels = initialFullTorqueOverAllWheels();
    m_Downforce = initialDownforce();
    m_Topspeed = initialTopspeed();
    m_BrakeTorque = initialBrakeTorque();
}

void CarController::Start()
{
    // The body the first wheel is attached to; before the first physics step the
    // world has not attached it yet, so it is then the nearest body above the wheel.
    if (WheelCollider* front = m_WheelColliders[0]) {
        RigidBody* body = front->attachedRigidbody();
        if (!body) body = front->gameObject().GetComponentInParent<RigidBody>();
        if (body) body->SetCenterOfMass(m_CentreOfMassOffset);
    }
    m_MaxHandbrakeTorque = std::numeric_limits<float>::max();
    m_Rigidbody = GetComponent<RigidBody>();
    const float traction = definition_->tractionControl;
    // Traction control holds back its share of the torque at the start, and AdjustTorque feeds it
    // in later. A full torque of 2000 with traction control 0.25 starts at 1500.
    m_CurrentTorque = m_FullTorqueOverAllWheels - (traction * m_FullTorqueOverAllWheels);
}

float CarController::CurrentSpeed() const
{
    return m_Rigidbody ? glm::length(m_Rigidbody->velocity()) * kMetresPerSecondToMph : 0.f;
}

void CarController::Move(float steering, float accel, float footbrake, float handbrake)
{
    for (int i = 0; i < 4 && Screen::seen(); ++i) {  // the drawn wheels: for the eye only
        if (!m_WheelColliders[i] || !m_WheelMeshes[i]) continue;
        Vec3 position;
        Quat rotation;
        m_WheelColliders[i]->GetWorldPose(position, rotation);
        m_WheelMeshes[i]->transform().SetPositionAndRotation(position, rotation);
    }

    steering = math::Clamp(steering, -1.f, 1.f);
    AccelInput = accel = math::Clamp(accel, 0.f, 1.f);
    // The brake command is expected in -1..0 and stored as 0..1: -0.6 becomes 0.6, and a positive
    // value counts as no brake. A caller can thus pass one signed value as both accel and
    // footbrake.
    BrakeInput = footbrake = -1.f * math::Clamp(footbrake, -1.f, 0.f);
    handbrake = math::Clamp(handbrake, 0.f, 1.f);

    m_SteerAngle = steering * m_MaximumSteerAngle;
    for (int i = 0; i < 2; ++i)
        if (m_WheelColliders[i]) m_WheelColliders[i]->steerAngle = m_SteerAngle;

    SteerHelper();
    ApplyDrive(accel, footbrake);
    CapSpeed();

    // Must come after ApplyDrive, which may write brakeTorque on all wheels and would overwrite
    // the handbrake on the rear pair.
    if (handbrake > 0.f) {
        const float torque = handbrake * m_MaxHandbrakeTorque;
        for (int i = 2; i < 4; ++i)
            if (m_WheelColliders[i]) m_WheelColliders[i]->brakeTorque = torque;
    }

    // Revs are worked out with the gear of the step before, since the gear changes only
    // afterwards.
    CalculateRevs();
    GearChanging();
    AddDownForce();
    CheckForWheelSpin();
    TractionControl();
}

void CarController::SteerHelper()
{
    if (!m_Rigidbody) return;
    for (WheelCollider* w : m_WheelColliders) {
        if (!w) return;
        WheelHit hit;
        w->GetGroundHit(hit);
        if (hit.normal == Vec3(0.f)) return;  // a wheel in the air: no grip to turn the velocity with
    }
    const float yaw = math::Yaw(transform().rotation());
    // Turns the velocity by a share of the yaw change since the last run: 2 degrees of yaw with
    // steerHelper 0.5 turns it by 1 degree. The early returns above leave m_OldRotation stale, so
    // after a jump the difference can be large; the 10 degree limit keeps that from swinging the
    // velocity round.
    if (std::fabs(m_OldRotation - yaw) < 10.f) {
        const Quat turn = math::AngleAxis((yaw - m_OldRotation) * definition_->steerHelper, math::Up);
        m_Rigidbody->SetVelocity(turn * m_Rigidbody->velocity());
    }
    m_OldRotation = yaw;
}

void CarController::ApplyDrive(float accel, float footbrake)
{
    // The current torque is split over the driven wheels, so the total is the same for each drive
    // type: 2000 gives 500 on each of four wheels or 1000 on each of two.
    switch (definition_->driveType) {
    case CarDriveType::FourWheelDrive: {
        const float thrust = accel * (m_CurrentTorque / 4.f);
        for (WheelCollider* w : m_WheelColliders)
            if (w) w->motorTorque = thrust;
        break;
    }
    case CarDriveType::FrontWheelDrive: {
        const float thrust = accel * (m_CurrentTorque / 2.f);
        for (int i = 0; i < 2; ++i)
            if (m_WheelColliders[i]) m_WheelColliders[i]->motorTorque = thrust;
        break;
    }
    case CarDriveType::RearWheelDrive: {
        const float thrust = accel * (m_CurrentTorque / 2.f);
        for (int i = 2; i < 4; ++i)
            if (m_WheelColliders[i]) m_WheelColliders[i]->motorTorque = thrust;
        break;
    }
    }

    // Decides what the footbrake means. Above 5 mph and within 50 degrees of the car's nose it
    // brakes; otherwise it drives the car backwards.
    const bool movingForward = m_Rigidbody && CurrentSpeed() > 5.f &&
                               math::Angle(transform().forward(), m_Rigidbody->velocity()) < 50.f;
    for (WheelCollider* w : m_WheelColliders) {
        if (!w) continue;
        if (movingForward) {
            w->brakeTorque = m_BrakeTorque * footbrake;
        } else if (footbrake > 0.f) {
            // Reversing releases the brakes and replaces the thrust set above, on all four wheels
            // whatever the drive type.
            w->brakeTorque = 0.f;
            w->motorTorque = -definition_->reverseTorque * footbrake;
        }
    }
}

void CarController::CapSpeed()
{
    if (!m_Rigidbody) return;
    const Vec3 velocity = m_Rigidbody->velocity();
    const float factor = definition_->speedType == SpeedType::MPH ? kMetresPerSecondToMph : kMetresPerSecondToKph;
    const float speed = glm::length(velocity) * factor;
    // Keeps the direction and shortens the velocity. The limit is in the definition's unit, so it
    // is divided by the same factor to get back to m/s.
    if (speed > m_Topspeed) m_Rigidbody->SetVelocity(math::Normalized(velocity) * (m_Topspeed / factor));
}

void CarController::CalculateGearFactor()
{
    const float band = 1.f / static_cast<float>(NoOfGears);
    // Places the speed within the gear's band. With five gears, gear 2 covers 0.4 to 0.6 of top
    // speed, so a ratio of 0.5 gives 0.5. The Lerp below then closes a tenth of the gap in a 0.02
    // s step, so revs glide after a gear change.
    const float target = math::InverseLerp(band * static_cast<float>(m_GearNum), band * static_cast<float>(m_GearNum + 1),
                                           std::fabs(CurrentSpeed() / MaxSpeed()));
    m_GearFactor = math::Lerp(m_GearFactor, target, Time::deltaTime() * 5.f);
}

void CarController::CalculateRevs()
{
    CalculateGearFactor();
    const float gearNumFactor = static_cast<float>(m_GearNum) / static_cast<float>(NoOfGears);
    // Higher gears start at higher revs. With a boundary of 1, gear 0 spans 0 to 1 and gear 2
    // spans 0.64 to 1, so a gear factor of 0.5 in gear 2 gives 0.82.
    const float revsRangeMin = m_RevRangeBoundary * (1.f - (1.f - gearNumFactor) * (1.f - gearNumFactor));
    const float revsRangeMax = gearNumFactor + m_RevRangeBoundary * (1.f - gearNumFactor);
    Revs = revsRangeMin * (1.f - m_GearFactor) + revsRangeMax * m_GearFactor;
}

// Moves by at most one gear per call, so a sudden stop takes several steps to reach gear 0. A
// ratio exactly on a band limit keeps the gear.
void CarController::GearChanging()
{
    const float f = std::fabs(CurrentSpeed() / MaxSpeed());
    const float band = 1.f / static_cast<float>(NoOfGears);
    const float upgearlimit = band * static_cast<float>(m_GearNum + 1);
    const float downgearlimit = band * static_cast<float>(m_GearNum);
    const int before = m_GearNum;
    if (m_GearNum > 0 && f < downgearlimit)
        --m_GearNum;
    else if (f > upgearlimit && before < NoOfGears - 1)
        ++m_GearNum;
}

void CarController::AddDownForce()
{
    if (!m_Rigidbody) return;
    m_Rigidbody->AddForce(-transform().up() * m_Downforce * glm::length(m_Rigidbody->velocity()), ForceMode::Force);
}

bool CarController::AnySkidSoundPlaying() const
{
    for (const WheelEffects* e : m_WheelEffects)
        if (e && e->PlayingAudio()) return true;
    return false;
}

void CarController::CheckForWheelSpin()
{
    for (int i = 0; i < 4; ++i) {
        if (!m_WheelColliders[i]) continue;
        WheelHit hit;
        m_WheelColliders[i]->GetGroundHit(hit);
        WheelEffects* effects = m_WheelEffects[i];
        // Forward slip is a ratio and sideways slip an angle in rad; one limit for both.
        const float limit = definition_->slipLimit;
        if (std::fabs(hit.forwardSlip) >= limit || std::fabs(hit.sidewaysSlip) >= limit) {
            if (effects) {
                effects->EmitTyreSmoke();
                // The four wheels share one skid sound: a slipping wheel starts its own only while
                // none is playing.
                if (!AnySkidSoundPlaying()) effects->PlayAudio();
            }
            continue;
        }
        if (effects) {
            if (effects->PlayingAudio()) effects->StopAudio();
            effects->EndSkidTrail();
        }
    }
}

// Adjusts once per driven wheel, so four-wheel drive can change the shared torque four times in a
// step.
void CarController::TractionControl()
{
    auto adjust = [this](int i) {
        if (!m_WheelColliders[i]) return;
        WheelHit hit;
        m_WheelColliders[i]->GetGroundHit(hit);
        AdjustTorque(hit.forwardSlip);
    };
    switch (definition_->driveType) {
    case CarDriveType::FourWheelDrive:
        for (int i = 0; i < 4; ++i) adjust(i);
        break;
    case CarDriveType::RearWheelDrive:
        adjust(2);
        adjust(3);
        break;
    case CarDriveType::FrontWheelDrive:
        adjust(0);
        adjust(1);
        break;
    }
}

// With traction control 0.5 each call takes or gives 5 N·m. Once the torque is below zero it is
// refilled even while the wheel slips, so it can't sink further. The cap also brings the torque
// down after ChangeHealth has lowered the full value.
void CarController::AdjustTorque(float forwardSlip)
{
    const float traction = definition_->tractionControl;
    if (forwardSlip >= definition_->slipLimit && m_CurrentTorque >= 0.f) {
        m_CurrentTorque -= 10.f * traction;
    } else {
        m_CurrentTorque += 10.f * traction;
        if (m_CurrentTorque > m_FullTorqueOverAllWheels) m_CurrentTorque = m_FullTorqueOverAllWheels;
    }
}

// Acts when health falls through 50, 25 or 10, testing the lowest limit first so that a big drop
// applies just the harshest one: 60 to 5 goes straight to the quarter torque. Values come from the
// undamaged ones, so steps don't multiply. A fall from 20 to 15 crosses nothing, and a rise
// restores nothing.
void CarController::ChangeHealth(int percentage)
{
    const int p = percentage;
    const int h = health;
    if (p < 10 && h >= 10) {
        Log::Info("<10");
        m_MaximumSteerAngle = initialMaximumSteerAngle() * 0.25f;
        m_FullTorqueOverAllWheels = initialFullTorqueOverAllWheels() * 0.25f;
        m_Downforce = initialDownforce() / 6.f;
        m_Topspeed = initialTopspeed() * 0.5f;
        m_BrakeTorque = initialBrakeTorque() * 0.5f;
    } else if (p < 25 && h >= 25) {
        Log::Info("<25");
        m_MaximumSteerAngle = initialMaximumSteerAngle() * 0.5f;
        m_FullTorqueOverAllWheels = initialFullTorqueOverAllWheels() * 0.5f;
        m_Downforce = initialDownforce() * 0.25f;
        m_Topspeed = initialTopspeed() / 1.5f;
        m_BrakeTorque = initialBrakeTorque() / 1.5f;
    } else if (p < 50 && h >= 50) {
        Log::Info("<50");
        m_MaximumSteerAngle = initialMaximumSteerAngle() / 1.25f;
        m_FullTorqueOverAllWheels = initialFullTorqueOverAllWheels() / 1.25f;
        m_Downforce = initialDownforce() / 1.25f;
        m_Topspeed = initialTopspeed() / 1.25f;
        m_BrakeTorque = initialBrakeTorque() / 1.25f;
    }
    health = p;
}

void CarController::DestroyCar()
{
    // The full torque has to go as well, since AdjustTorque would otherwise refill m_CurrentTorque
    // up to it.
    m_FullTorqueOverAllWheels = 0.f;
    m_CurrentTorque = 0.f;
    destroyed = true;
}

}  // namespace wl
