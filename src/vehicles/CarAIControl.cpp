/*
 * Drives a car towards a target transform. In each physics step of a started race, FixedUpdate
 * works out a desired speed and an aim point, turns them into throttle and steering and hands them
 * to CarController::Move. Two coroutines launched in Start feed it through member flags: the
 * sensor sweep sets avoiding and steerObstacle every half second, and the stuck check can set
 * reverse every two seconds. Collisions can also set reverse or a short evasive offset, and
 * TimeReverse ends the reversing.
 */
#include "vehicles/CarAIControl.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Noise.h"
#include "platform/core/Random.h"
#include "platform/core/Require.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "flags/StaticVars.h"
#include "vehicles/CarController.h"

#include <cmath>

namespace wl {

namespace {
constexpr float kRadToDeg = 57.29578f;
}

CarAIControl::CarAIControl() = default;

void CarAIControl::Awake()
{
    m_CarController = GetComponent<CarController>();
    m_Rigidbody = GetComponent<RigidBody>();
    // Picks this car's own place in the noise, so that several cars don't wander in step.
    m_RandomPerlin = Random::value() * 100.f;
    timer.Reset();
    previousPos = transform().position();
}

void CarAIControl::Start()
{
    StartCoroutine(StuckCheck());
    StartCoroutine(SensorSweep());
}

Routine CarAIControl::StuckCheck()
{
    while (!destroyed) {
        co_await WaitForSeconds{2.f};
        if (StaticVars::start) UpdPreviousPos();
    }
}

Routine CarAIControl::SensorSweep()
{
    while (!destroyed) {
        co_await WaitForSeconds{0.5f};
        if (StaticVars::start) Sensors();
    }
}

void CarAIControl::SetTarget(Transform* target)
{
    // Also turns driving back on after FixedUpdate has ended it at a reached target. A null target
    // is accepted and makes FixedUpdate take its early exit.
    m_Target = target;
    m_Driving = true;
}

void CarAIControl::FixedUpdate()
{
    if (destroyed || !StaticVars::start) return;
    CarController& car = Require(m_CarController, "CarAIControl.m_CarController");
    RigidBody& body = Require(m_Rigidbody, "CarAIControl.m_Rigidbody");

    if (!m_Target || !m_Driving || StaticVars::gameOver) {
        car.Move(0.f, 0.f, -1.f, 1.f);
        return;
    }

    const Transform& self = transform();
    const Vec3 velocity = body.velocity();
    Vec3 heading = self.forward();
    // With enough speed the direction of travel replaces the nose, so a sliding car is judged by
    // where it is going. Near standstill the velocity gives no dependable direction.
    if (glm::length(velocity) > car.MaxSpeed() * 0.1f) heading = velocity;

    const float maxSpeed = car.MaxSpeed();
    float desiredSpeed = maxSpeed;
    const float spinAngle = glm::length(body.angularVelocity()) * m_CautiousAngularVelocityFactor;
    switch (m_BrakeCondition) {
    case BrakeCondition::TargetDirectionDifference: {
        const float approachAngle = math::Angle(m_Target->forward(), heading);
        // The worse of spin and misalignment decides. Caution 0 keeps full speed and 1 gives the
        // cautious factor: with a factor of 0.4, a caution of 0.5 asks for 0.7 of the maximum.
        const float caution = math::InverseLerp(0.f, m_CautiousMaxAngle, std::max(spinAngle, approachAngle));
        desiredSpeed = math::Lerp(maxSpeed, maxSpeed * m_CautiousSpeedFactor, caution);
        break;
    }
    case BrakeCondition::TargetDistance: {
        // The bounds are given in reverse, so caution grows from 0 at m_CautiousMaxDistance to 1
        // at the target.
        const float distanceCaution =
            math::InverseLerp(m_CautiousMaxDistance, 0.f, glm::distance(m_Target->position(), self.position()));
        const float spinCaution = math::InverseLerp(0.f, m_CautiousMaxAngle, spinAngle);
        const float caution = std::max(spinCaution, distanceCaution);
        desiredSpeed = math::Lerp(maxSpeed, maxSpeed * m_CautiousSpeedFactor, caution);
        break;
    }
    case BrakeCondition::NeverBrake:
        break;
    }

    const float now = static_cast<float>(Time::time());
    Vec3 aim = m_Target->position();
    // For two seconds after the last contact that set it, the evasive offset from OnCollisionStay
    // takes the place of the random wander.
    if (now < m_AvoidOtherCarTime) {
        desiredSpeed *= m_AvoidOtherCarSlowdown;
        aim += m_Target->right() * m_AvoidPathOffset;
    } else {
        // Maps noise from 0..1 to -1..1: a value of 0.75 shifts the aim by half the wander
        // distance to the target's right.
        aim += m_Target->right() * (PerlinNoise(now * m_LateralWanderSpeed, m_RandomPerlin) * 2.f - 1.f) *
               m_LateralWanderDistance;
    }

    const float currentSpeed = car.CurrentSpeed();
    const float sensitivity = desiredSpeed < currentSpeed ? m_BrakeSensitivity : m_AccelSensitivity;
    float accel = math::Clamp((desiredSpeed - currentSpeed) * sensitivity, -1.f, 1.f);
    // Noise between 0 and 1 can only weaken the input: an amount of 0.1 with noise 0.5 scales it
    // by 0.95.
    accel *= (1.f - m_AccelWanderAmount) + PerlinNoise(now * m_AccelWanderSpeed, m_RandomPerlin) * m_AccelWanderAmount;

    const Vec3 local = self.InverseTransformPoint(aim);
    // Zero is dead ahead and positive is to the right: a local aim of (1, 0, 1) gives 45 degrees,
    // which a sensitivity of 0.01 turns into a steer of 0.45.
    const float bearing = std::atan2(local.x, local.z) * kRadToDeg;
    float steer = math::Clamp(bearing * m_SteerSensitivity, -1.f, 1.f);

    if (reverse) {
        // Steering is mirrored because a car moving backwards swings its nose the other way.
        // Sensor verdicts are not used while reversing.
        car.Move(-steer, accel, -accel, 0.f);
        TimeReverse();
    } else {
        // The verdict replaces the steering towards the target completely, and it can be up to
        // half a second old.
        if (avoiding) steer = steerObstacle;
        car.Move(steer, accel, accel, 0.f);
    }

    // Distance is measured to the shifted aim point, not to the target itself.
    if (m_StopWhenTargetReached && glm::length(local) < m_ReachTargetThreshold) m_Driving = false;
}

CarAIControl::SensorReach CarAIControl::SensorReachAt(float speedMph) const
{
    // The tests run in rising order, so each one covers what the previous left: 25 gives
    // sensorLength + 5 and a weight of 0.6. The weight is how hard an angled hit steers, against 1
    // for a straight one.
    if (speedMph < 10.f) return {sensorLength, 0.6f};
    if (speedMph <= 20.f) return {sensorLength, 0.1f};
    if (speedMph <= 30.f) return {sensorLength + 5.f, 0.6f};
    if (speedMph <= 90.f) return {sensorLength + 20.f, 0.1f};
    return {sensorLength + 30.f, 0.1f};
}

CarAIControl::RayResult CarAIControl::Cast(Vec3 from, Vec3 direction, float length)
{
    RayResult result;
    RaycastHit hit;
    if (!Physics::Raycast(scene(), from, direction, hit, length, Physics::DefaultRaycastLayers)) return result;
    result.hit = true;
    result.normal = hit.normal;
    result.point = hit.point;
    // A hit without the Obstacle tag still reports hit, which stops Sensors from trying the angled
    // ray, but it doesn't set avoiding.
    result.counted = hit.collider && hit.collider->CompareTag("Obstacle");
    if (result.counted) {
        avoiding = true;
        debugLines.push_back({from, hit.point});
    }
    return result;
}

void CarAIControl::Sensors()
{
    // Has to be cleared before the casts, because Cast raises it as soon as one ray meets an
    // obstacle.
    avoiding = false;
    debugLines.clear();
    const Transform& self = transform();
    const Vec3 forward = self.forward();
    const Vec3 right = self.right();
    const Vec3 up = self.up();
    const Vec3 base = self.position() + forward * frontSensorPosition.z + up * frontSensorPosition.y;
    const Vec3 rightPoint = base + right * frontSideSensorPosition;
    const Vec3 leftPoint = base - right * frontSideSensorPosition;

    const float speed = m_CarController ? m_CarController->CurrentSpeed() : 0.f;
    const SensorReach reach = SensorReachAt(speed);

    float m = 0.f;
    // Right: straight ahead, or angled to the right when the straight ray sees nothing.
    if (RayResult r = Cast(rightPoint, forward, reach.length); r.hit) {
        // Negative steers left and positive right, so an obstacle on one side pushes towards the
        // other. At a speed of 15, a straight hit on the right and an angled one on the left give
        // -1 + 0.1 = -0.9.
        m = r.counted ? -1.f : 0.f;
    } else {
        const Vec3 angled = math::AngleAxis(frontSensorAngle, up) * forward;
        if (Cast(rightPoint, angled, reach.length).counted) m = -reach.angledWeight;
    }
    // Left: the same on the other side, adding to the right's verdict.
    const RayResult leftAhead = Cast(leftPoint, forward, reach.length);
    if (leftAhead.hit) {
        if (leftAhead.counted) m += 1.f;
    } else {
        const Vec3 angled = math::AngleAxis(-frontSensorAngle, up) * forward;
        if (Cast(leftPoint, angled, reach.length).counted) m += reach.angledWeight;
    }
    // Undecided: one more look straight ahead, and turn away from the face it sees. It
    // is the left ray's look again in an unchanged world, so that one's answer is taken.
    if (m == 0.f && leftAhead.counted) {
        debugLines.push_back({leftPoint, leftAhead.point});
        m = leftAhead.normal.x < 0.f ? -1.f : 1.f;
    }
    // Two angled hits of equal weight cancel to 0, and the car then holds straight. Without an
    // obstacle the old value stays but is not read.
    if (avoiding) steerObstacle = m;
}

bool CarAIControl::V3Equal(Vec3 a, Vec3 b)
{
    const Vec3 d = a - b;
    // Compares the squared distance, so the limit is about 4.5 cm.
    return glm::dot(d, d) < 0.002f;
}

void CarAIControl::UpdPreviousPos()
{
    const Vec3 now = transform().position();
    // Leaving previousPos alone while the car is stuck lets slow creep add up until it counts as
    // movement.
    if (V3Equal(now, previousPos)) reverse = true;
    else previousPos = now;
}

void CarAIControl::TimeReverse()
{
    // The first reversing step starts the clock, and the first one past five seconds ends the
    // manoeuvre. Reset has to leave the timer stopped, or the next reversal could not start it
    // again.
    if (!timer.isRunning() && reverse) {
        timer.Start();
    } else if (timer.isRunning() && reverse && timer.elapsedSeconds() > 5.0) {
        timer.Reset();
        reverse = false;
    }
}

void CarAIControl::OnCollisionStay(const Collision& collision)
{
    // Contacts without a rigid body leave both counters as they are.
    if (!collision.rigidbody) return;

    if (const CarAIControl* other = collision.rigidbody->GetComponent<CarAIControl>()) {
        if (other->reverse) {
            timesColOC += 1.f;
            // Counts contact callbacks, not seconds: the 101st with a reversing AI car makes this
            // one reverse too. Touching a body that isn't an AI car starts the count again.
            if (timesColOC > 100.f) {
                Log::Info("Otro coche");
                timesColOC = 0.f;
                reverse = true;
            }
            const Transform& self = transform();
            const Vec3 otherPosition = collision.rigidbody->transform().position();
            m_AvoidOtherCarTime = static_cast<float>(Time::time()) + 2.f;
            // Slows to half only when the other car is in the front half of the view; a car hit
            // from behind keeps its speed.
            m_AvoidOtherCarSlowdown = math::Angle(self.forward(), otherPosition - self.position()) < 90.f ? 0.5f : 1.f;
            const Vec3 local = self.InverseTransformPoint(otherPosition);
            // The sign moves the aim away from the other car: one on the right gives a negative
            // offset, to the target's left.
            m_AvoidPathOffset = -m_LateralWanderDistance * math::Sign(std::atan2(local.x, local.z));
        }
    } else {
        timesColOC = 0.f;
    }

    if (collision.collider && collision.collider->CompareTag("Obstacle")) {
        timesCol += 1.f;
        // The 51st obstacle contact in a row starts reversing; a contact with another body in
        // between clears the count.
        if (timesCol > 50.f) {
            timesCol = 0.f;
            reverse = true;
        }
    } else {
        timesCol = 0.f;
    }
}

}  // namespace wl
