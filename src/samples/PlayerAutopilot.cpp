#include "samples/PlayerAutopilot.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Noise.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "flags/StaticVars.h"
#include "samples/WaypointCircuit.h"
#include "vehicles/CarController.h"
#include "vehicles/SpeedType.h"
#include "vehicles/WheelVehicle.h"

#include <algorithm>
#include <cmath>

namespace wl {

const std::array<const char*, PlayerAutopilot::ButtonCount> PlayerAutopilot::kButtonNames{
    "btnThrottle", "btnBrake", "btnLeft", "btnRight", "btnBoost", "btnHandbrake"};

namespace {
constexpr float kWheelbase = 2.6f;  // m, front to rear axle of the garage's cars
constexpr int kFirstPointer = 3000;  // pointer ids of its "fingers", one per button
}

void PlayerAutopilot::Start()
{
    if (GameObject* car = scene().FindWithTag("Player")) vehicle = car->GetComponent<WheelVehicle>();
    for (int b = 0; b < ButtonCount; ++b)
        if (GameObject* go = scene().Find(kButtonNames[static_cast<size_t>(b)])) buttons_[static_cast<size_t>(b)].Reset(go->GetComponent<Button>());
    Input::SetAxis("Drift", 0.f);
    noiseSeed_ = Random::value() * 100.f;
    for (GameObject* o : scene().FindGameObjectsWithTag("Enemy"))
        if (o->GetComponent<CarController>()) opponents_.push_back(&o->transform());
    // As fast as the car goes where the road allows: its listed top speed, if above the cap.
    if (vehicle) topSpeed = std::max(topSpeed, static_cast<float>(vehicle->GetMaxSpeed()) * kKphToMetresPerSecond);
    if (!circuit || circuit->empty()) return;
    speedPlan_ = SpeedPlan(*circuit, corneringGrip * profile.limits, brakingGrip * profile.limits, topSpeed);
    for (const SpeedLimit& limit : speedLimits) speedPlan_.Limit(limit);
    if (vehicle) progress_ = circuit->ClosestDistance(vehicle->transform().position());
}

void PlayerAutopilot::OnDisable()
{
    ReleaseAll();
    Input::ReleaseAxis("Drift");
}

float PlayerAutopilot::PlannedSpeed(float distance) const { return speedPlan_.At(distance); }

void PlayerAutopilot::PlanAroundObstacles()
{
    avoid_.clear();
    struct Seen {
        float s, lateral, radius;
    };
    std::vector<Seen> ahead;
    for (GameObject* o : scene().FindGameObjectsWithTag("Obstacle")) {
        const Vec3 p = o->transform().position();
        float s = circuit->ClosestDistance(p, progress_ + 40.f, 45.f);
        float along = s - circuit->Wrap(progress_);
        if (circuit->closed() && along < -circuit->length() * 0.5f) along += circuit->length();
        if (along < -5.f || along > 80.f) continue;
        // How far it reaches across the road either side of its centre.
        float radius = 1.f;
        Vec3 centre = p;
        if (auto* look = o->GetComponent<MeshRenderer>(); look && look->mesh) {
            const Bounds& b = look->mesh->bounds();
            const Transform& t = o->transform();
            const Vec3 half = b.size() * 0.5f * t.lossyScale();
            const Vec3 across = circuit->GetRouteRight(s);
            radius = std::fabs(glm::dot(t.right(), across)) * half.x + std::fabs(glm::dot(t.up(), across)) * half.y +
                     std::fabs(glm::dot(t.forward(), across)) * half.z;
            centre = t.TransformPoint(b.center());
        }
        ahead.push_back({progress_ + along, circuit->LateralOffset(centre, s), radius});
    }
    const float limit = roadHalfWidth - carHalfWidth - 0.4f;
    // The line past a group of obstacles: the one nearest the centre that keeps a
    // wide berth from all of them, else the nearest that keeps at least the margin.
    auto lineFor = [&](const Seen& o, float clearance, float& chosen) {
        std::vector<float> candidates{0.f};
        for (const Seen& n : ahead)
            if (std::fabs(n.s - o.s) < 8.f) {
                candidates.push_back(n.lateral - n.radius - clearance);
                candidates.push_back(n.lateral + n.radius + clearance);
            }
        std::sort(candidates.begin(), candidates.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
        for (float c : candidates) {
            if (std::fabs(c) > limit) continue;
            bool clear = true;
            for (const Seen& n : ahead)
                if (std::fabs(n.s - o.s) < 8.f && std::fabs(c - n.lateral) < n.radius + clearance - 0.01f) clear = false;
            if (clear) {
                chosen = c;
                return true;
            }
        }
        return false;
    };
    const float wide = carHalfWidth + obstacleMargin + obstacleBerth;
    for (const Seen& o : ahead) {
        if (std::fabs(o.lateral) - o.radius >= wide) continue;  // well clear of the centre line
        float chosen = o.lateral > 0.f ? -limit : limit;
        if (!lineFor(o, wide, chosen)) lineFor(o, carHalfWidth + obstacleMargin, chosen);
        if (chosen != 0.f) avoid_.push_back({o.s, chosen});
    }
}

float PlayerAutopilot::PlannedOffset(float distance) const
{
    float best = 0.f, bestWeight = 0.f;
    for (const Avoid& a : avoid_) {
        float w = 0.f;
        const float d = distance - a.s;
        if (d < -30.f || d > 14.f) continue;
        if (d < -8.f) w = (d + 30.f) / 22.f;
        else if (d <= 4.f) w = 1.f;
        else w = 1.f - (d - 4.f) / 10.f;
        w = w * w * (3.f - 2.f * w);  // ease in and out
        if (w > bestWeight) {
            bestWeight = w;
            best = a.offset * w;
        }
    }
    return best;
}

void PlayerAutopilot::Set(ButtonIndex b, bool down)
{
    Button* button = buttons_[b].get();
    // A button the UI let go of (its overlay was hidden) is no longer held.
    if (down_[b] && (!button || button->heldPointerCount() == 0)) down_[b] = false;
    if (down_[b] == down || !button) return;
    const int pointer = kFirstPointer + static_cast<int>(b);
    if (down) {
        if (!button->IsInteractable()) return;  // hidden or disabled: a finger can't press it either
        button->PointerDown(pointer);
    } else {
        button->PointerUp(pointer, true);
    }
    down_[b] = down;
}

void PlayerAutopilot::Want(ButtonIndex b, bool down)
{
    if (profile.buttonDelay <= 0.f) {
        Set(b, down);
        return;
    }
    if (wanted_[b] == down) return;
    wanted_[b] = down;
    pending_[b].push_back({Time::time() + profile.buttonDelay, down});
}

void PlayerAutopilot::ApplyDueChanges()
{
    const double now = Time::time() + 1e-6;
    for (int b = 0; b < ButtonCount; ++b) {
        auto& queue = pending_[static_cast<size_t>(b)];
        while (!queue.empty() && queue.front().at <= now) {
            Set(static_cast<ButtonIndex>(b), queue.front().down);
            queue.pop_front();
        }
    }
}

void PlayerAutopilot::ReleaseAll()
{
    for (int b = 0; b < ButtonCount; ++b) {
        Set(static_cast<ButtonIndex>(b), false);
        wanted_[static_cast<size_t>(b)] = false;
        pending_[static_cast<size_t>(b)].clear();
    }
}

float PlayerAutopilot::SteerError(float lock) const
{
    if (profile.steerError <= 0.f) return 0.f;
    // Perlin noise stays well inside 0..1; stretched so the error reaches its bound.
    const float n = math::Clamp((PerlinNoise(static_cast<float>(Time::time()) * 0.4f, noiseSeed_) * 2.f - 1.f) * 1.6f, -1.f, 1.f);
    return n * profile.steerError * lock;
}

float PlayerAutopilot::SteerAfterLag(float angle, float lock, float share, float dt) const
{
    if (profile.buttonDelay <= 0.f) return angle;
    // The steering buttons as they will be over the lag: held as now, changed as asked.
    bool left = down_[Left], right = down_[Right];
    size_t nextLeft = 0, nextRight = 0;
    const auto& pendingLeft = pending_[Left];
    const auto& pendingRight = pending_[Right];
    const double now = Time::time();
    for (double t = dt; t <= profile.buttonDelay + 1e-6; t += dt) {
        while (nextLeft < pendingLeft.size() && pendingLeft[nextLeft].at <= now + t) left = pendingLeft[nextLeft++].down;
        while (nextRight < pendingRight.size() && pendingRight[nextRight].at <= now + t) right = pendingRight[nextRight++].down;
        const float u = (right ? 1.f : 0.f) - (left ? 1.f : 0.f);
        angle += (u * lock - angle) * share;
    }
    return angle;
}

const Transform* PlayerAutopilot::RamTarget(const Transform& car, float progress) const
{
    const Transform* best = nullptr;
    float bestDistance = profile.ramRange;
    for (const Transform* o : opponents_) {
        const auto* drivetrain = o->gameObject().GetComponent<CarController>();
        if (!drivetrain || drivetrain->destroyed) continue;
        const Vec3 local = car.InverseTransformPoint(o->position());
        const float distance = glm::length(local);
        // Ahead, within a cone it can steer into.
        if (local.z <= 0.f || std::fabs(local.x) > local.z * 1.2f || distance >= bestDistance) continue;
        // And ahead in the race: a car turned round after a crash does not chase one
        // back down the road.
        if (circuit && !circuit->empty()) {
            float along = circuit->ClosestDistance(o->position(), progress, profile.ramRange + 5.f) - circuit->Wrap(progress);
            if (circuit->closed() && along < -circuit->length() * 0.5f) along += circuit->length();
            if (along <= 0.f) continue;
        }
        best = o;
        bestDistance = distance;
    }
    return best;
}

void PlayerAutopilot::FixedUpdate()
{
    if (!StaticVars::start) return;
    if (StaticVars::gameOver || !vehicle || vehicle->destroyed || !circuit || circuit->empty()) {
        ReleaseAll();
        return;
    }
    Drive(Time::fixedDeltaTime);
    ApplyDueChanges();
}

void PlayerAutopilot::Drive(float dt)
{
    const Transform& car = vehicle->transform();
    const Vec3 position = car.position();
    const float speed = vehicle->speed * kKphToMetresPerSecond;  // m/s, forward

    // Progress along the route, searched near the last one.
    progress_ = circuit->FollowProgress(progress_, position, 30.f);

    replanTimer_ -= dt;
    if (replanTimer_ <= 0.f) {
        PlanAroundObstacles();
        replanTimer_ = 0.25f;
    }

    // A late driver decides from where the car will be when its buttons change:
    // position and heading carried forward over the lag.
    const float lag = profile.buttonDelay;
    Vec3 seenFrom = position;
    Quat seenHeading = car.rotation();
    if (lag > 0.f) {
        if (const auto* body = vehicle->GetComponent<RigidBody>()) {
            seenFrom += body->velocity() * lag;
            const Vec3 spin = body->angularVelocity();
            const float turn = glm::length(spin) * lag;  // rad
            if (turn > 1e-5f) seenHeading = math::AngleAxis(glm::degrees(turn), spin / glm::length(spin)) * seenHeading;
        }
    }
    const float seenProgress = progress_ + std::max(speed, 0.f) * lag;

    // Steering: pure pursuit of a point on the planned line ahead.
    const float lookAhead = lookAheadBase + lookAheadTime * std::max(speed, 0.f);
    const float aimAt = seenProgress + lookAhead;
    const Transform* ram = profile.rams ? RamTarget(car, progress_) : nullptr;
    const Vec3 aim = ram ? ram->position() : circuit->GetPlacement(aimAt, PlannedOffset(aimAt));
    const Vec3 local = glm::inverse(seenHeading) * (aim - seenFrom);
    const float alpha = std::atan2(local.x, local.z);
    const float reach = std::max(glm::length(Vec2(local.x, local.z)), 1.f);
    const float wanted =
        glm::degrees(std::atan(2.f * kWheelbase * std::sin(alpha) / reach)) + SteerError(vehicle->SteerAngle());

    // Backing out of a wall or a pile-up.
    if (backingUp_ > 0.f) {
        backingUp_ -= dt;
        Want(Throttle, false);
        Want(Boost, false);
        Want(Brake, true);
        Want(Left, backingSteer_ < 0.f);
        Want(Right, backingSteer_ > 0.f);
        if (backingUp_ <= 0.f) Want(Brake, false);
        return;
    }
    const bool trying = down_[Throttle];
    stuckTime_ = (trying && std::fabs(speed) < 1.f) ? stuckTime_ + dt : 0.f;
    if (stuckTime_ > 1.5f) {
        stuckTime_ = 0.f;
        backingUp_ = 1.2f;
        backingSteer_ = alpha > 0.f ? -1.f : 1.f;  // reversing, the nose swings the other way
        return;
    }

    // In the air: wheels straight and off the throttle, so the car lands as it flew.
    if (!vehicle->IsGrounded()) {
        Want(Left, false);
        Want(Right, false);
        Want(Throttle, false);
        Want(Boost, false);
        Want(Brake, false);
        steerCarry_ = 0.f;
        return;
    }

    // The wheels close a share of the gap to full lock (or to straight) each step,
    // so the buttons can only move them in coarse jumps: pick the buttons whose next
    // steer angle comes nearest to the one wanted, carrying what is left over to the
    // next step so that on average the wheels sit where they should.
    float current = 0.f;
    if (!vehicle->turnWheel.empty() && vehicle->turnWheel.front()) current = vehicle->turnWheel.front()->steerAngle;
    const float lock = vehicle->SteerAngle();
    const float share = vehicle->steerSpeed;
    current = SteerAfterLag(current, lock, share, dt);
    const float goal = wanted + steerCarry_;
    int best = 0;
    float bestNext = current * (1.f - share);
    for (int u = -1; u <= 1; ++u) {
        const float next = current + (static_cast<float>(u) * lock - current) * share;
        if (std::fabs(next - goal) < std::fabs(bestNext - goal) - 1e-4f) {
            bestNext = next;
            best = u;
        }
    }
    steerCarry_ = math::Clamp(goal - bestNext, -lock * share, lock * share);
    Want(Left, best < 0);
    Want(Right, best > 0);

    // Speed: the slowest the plan asks for over the next stretch.
    float target = topSpeed;
    for (float d = 0.f; d <= 6.f; d += 2.f) target = std::min(target, PlannedSpeed(seenProgress + d));
    if (!circuit->closed() && progress_ > circuit->length() - 5.f) target = 0.f;
    const bool accelerate = speed < target - 0.3f;
    const bool brake = speed > target + 1.2f;
    Want(Throttle, accelerate);
    Want(Brake, brake && !accelerate);
    if (ram) {
        // Into it with the boost, but no faster than the bends ahead allow: a rammer
        // still drives within its limits, so it brakes for a bend it follows a car into.
        Want(Boost, accelerate && vehicle->boost > 0.5f);
        Want(Handbrake, false);
        return;
    }
    // Boost on the way out of bends and on straights, while the car points along the
    // road; a more careful player only where the road ahead runs straight.
    bool boost = accelerate && std::fabs(wanted) < 4.f && speed < target - 4.f && vehicle->boost > 0.5f;
    if (profile.boost == DriverProfile::Boost::Never) boost = false;
    if (profile.boost == DriverProfile::Boost::StraightsOnly && boost)
        for (float d = 0.f; d <= 60.f && boost; d += 5.f) boost = PlannedSpeed(progress_ + d) >= topSpeed * 0.98f;
    Want(Boost, boost);
    Want(Handbrake, false);
}

}  // namespace wl
