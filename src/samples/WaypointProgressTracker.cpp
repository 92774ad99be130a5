#include "samples/WaypointProgressTracker.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "samples/SpeedPlan.h"
#include "samples/WaypointCircuit.h"
#include "vehicles/CarAIControl.h"
#include "vehicles/CarController.h"
#include "vehicles/SpeedType.h"

#include <cmath>

namespace wl {

namespace {
constexpr float kAlongside = 3.f;   // m behind this car's middle that a car still counts as alongside
constexpr float kRightAhead = 2.2f;  // m across within which a car ahead is in this car's path
}  // namespace

void WaypointProgressTracker::Start()
{
    if (aggression > 0.f && !rival)
        if (GameObject* player = scene().FindWithTag("Player")) rival = &player->transform();
    for (GameObject* car : scene().FindGameObjectsWithTag("Enemy"))
        if (car != &gameObject() && car->GetComponent<CarController>()) {
            traffic.push_back(&car->transform());
            trafficTrackers_.emplace_back(car->GetComponent<WaypointProgressTracker>());
        }
    for (GameObject* o : scene().FindGameObjectsWithTag("Obstacle")) obstacles.push_back(&o->transform());
    if (!circuit || circuit->empty()) return;
    progressDistance = circuit->ClosestDistance(transform().position());
    lastPosition_ = transform().position();
    started_ = true;
    UpdateTarget();
}

void WaypointProgressTracker::FixedUpdate()
{
    if (!started_) return;
    UpdateTarget();
}

void WaypointProgressTracker::Follow()
{
    if (!circuit || circuit->empty()) return;
    const Vec3 now = transform().position();
    const bool inStep = started_ && Time::inFixedTimeStep();
    if (inStep && followedAt_ == Time::fixedTime()) {
        if (now == followedFrom_) return;  // found already in this step
    } else if (inStep) {
        // The step's first look: the car's speed from its movement since the last step.
        speed = glm::distance(now, lastPosition_) / Time::fixedDeltaTime;
        lastPosition_ = now;
    }
    followedAt_ = inStep ? Time::fixedTime() : -1.0;
    followedFrom_ = now;
    lateralAt_ = -1.0;
    // Look for the car near its last progress only, so a route that passes close
    // to itself (a hairpin, a loop) does not make progress jump.
    const float window = 30.f + speed * Time::fixedDeltaTime * 4.f;
    progressDistance = circuit->FollowProgress(progressDistance, now, window);
}

float WaypointProgressTracker::Lateral()
{
    Follow();
    if (followedAt_ < 0.0 || lateralAt_ != followedAt_) {
        lateral_ = circuit->LateralOffset(transform().position(), progressDistance);
        lateralAt_ = followedAt_;
    }
    return lateral_;
}

float WaypointProgressTracker::LookAhead() const
{
    float ahead = lookAheadForTargetOffset + lookAheadForTargetFactor * speed;
    if (circuit) ahead = std::min(ahead, circuit->SightLine(progressDistance));
    if (speedPlan && driver && driver->m_CarController) {
        // The driver aims for its top speed with a far target and for a share of it
        // as the target comes nearer: put the target where that gives the plan's speed.
        const float top = driver->m_CarController->MaxSpeed();                  // mph
        const float wanted = std::min(speedPlan->At(progressDistance), followSpeed_) * kMetresPerSecondToMph;
        const float slowest = top * driver->m_CautiousSpeedFactor;
        if (wanted < top && top > slowest)
            ahead = std::min(ahead, driver->m_CautiousMaxDistance * (wanted - slowest) / (top - slowest));
    }
    return math::Clamp(ahead, minimumLookAhead, maximumLookAhead);
}

float WaypointProgressTracker::RivalOffset() const
{
    if (!rival || aggression <= 0.f || !rival->gameObject().activeInHierarchy()) return 0.f;
    const float distance = glm::distance(rival->position(), transform().position());
    if (distance >= rivalRange) return 0.f;
    // The nearer, the harder it goes for the rival's line.
    const float pull = aggression * (1.f - distance / rivalRange);
    const float rivalLine = circuit->LateralOffset(rival->position(), circuit->ClosestDistance(rival->position(), progressDistance, rivalRange + 10.f));
    return math::Clamp(rivalLine * std::min(1.f, pull * 1.5f), -laneLimit, laneLimit);
}

bool WaypointProgressTracker::ObstacleOn(float line, float from, float to) const
{
    const Vec3 here = transform().position();
    obstacleHints_.resize(obstacles.size(), NAN);
    for (size_t i = 0; i < obstacles.size(); ++i) {
        const Vec3 there = obstacles[i]->position();
        if (glm::distance(there, here) > to - from + 10.f) continue;
        // Where it was found last time speeds the search up (obstacles mostly stay put).
        const float s = circuit->FollowProgress(0.5f * (from + to), there, 0.5f * (to - from) + 5.f, obstacleHints_[i]);
        obstacleHints_[i] = s;
        if (s < from || s > to) continue;
        if (std::fabs(circuit->LateralOffset(there, s) - line) < passingGap) return true;
    }
    return false;
}

WaypointProgressTracker* WaypointProgressTracker::TrackerOf(size_t trafficIndex) const
{
    if (trafficIndex >= trafficTrackers_.size()) return nullptr;
    WaypointProgressTracker* other = trafficTrackers_[trafficIndex].get();
    if (!other || !other->started_ || &other->transform() != traffic[trafficIndex] || !other->isActiveAndEnabled() ||
        other->destroyPending() || other->circuit != circuit)
        return nullptr;
    return other;
}

float WaypointProgressTracker::PastTraffic(float wanted)
{
    const Vec3 here = transform().position();
    const float mine = Lateral();
    const float length = circuit->length();
    float line = wanted, nearest = INFINITY;
    followSpeed_ = INFINITY;
    for (size_t i = 0; i < traffic.size(); ++i) {
        const Transform* car = traffic[i];
        if (!car->gameObject().activeInHierarchy()) continue;
        const Vec3 there = car->position();
        if (glm::distance(there, here) > trafficRange + 5.f) continue;
        // In a fixed step a tracked car's progress is its tracker's (found once a step for
        // every car around it); else it is looked for on the stretch ahead of this car.
        float s, lateral;
        WaypointProgressTracker* other = Time::inFixedTimeStep() ? TrackerOf(i) : nullptr;
        if (other) {
            lateral = other->Lateral();
            float ahead = other->progressDistance - progressDistance;
            if (circuit->closed() && length > 0.f) ahead = math::FMod(ahead, length);  // laps apart
            if (ahead > 0.5f * length) ahead -= length;
            if (ahead < -0.5f * length) ahead += length;
            s = progressDistance + ahead;
        } else {  // a wreck: where it was found last time speeds the search up
            trafficHints_.resize(traffic.size(), NAN);
            s = circuit->FollowProgress(progressDistance + trafficRange * 0.5f, there, trafficRange, trafficHints_[i]);
            trafficHints_[i] = s;
        }
        const float along = s - progressDistance;
        // Alongside (its nose level with this car's middle or ahead) up to the range ahead.
        if (along <= -kAlongside || along >= trafficRange || std::fabs(along) >= nearest) continue;
        if (!other) lateral = circuit->LateralOffset(there, s);
        // Right ahead: its speed at the follow gap, half a m/s less for every metre closer.
        if (keepsDistance && other && along > kAlongside && std::fabs(lateral - mine) < kRightAhead)
            followSpeed_ = std::min(followSpeed_, std::max(0.f, other->speed + (along - followGap) * 0.5f));
        if (std::fabs(lateral - wanted) >= passingGap) continue;  // not in the way
        const float passFrom = progressDistance, passTo = s + trafficRange;
        auto room = [&](float side) {
            const float beside = lateral + side * passingGap;
            return std::fabs(beside) <= laneLimit && !ObstacleOn(beside, passFrom, passTo);
        };
        // Keep to the side this car is on already; the other one if that has no room.
        float side = mine >= lateral ? 1.f : -1.f;
        if (!room(side)) side = -side;
        if (!room(side)) continue;  // no room: follow it
        nearest = std::fabs(along);
        // Fully beside it from half the range on, easing in from the range's end.
        const float closeness = std::min(1.f, 2.f * (1.f - std::max(along, 0.f) / trafficRange));
        line = wanted + (lateral + side * passingGap - wanted) * closeness;
    }
    return line;
}

void WaypointProgressTracker::UpdateTarget()
{
    if (!circuit || circuit->empty()) return;
    Follow();
    if (!target) return;
    const float targetDistance = progressDistance + LookAhead();
    const WaypointCircuit::RoutePoint p = circuit->GetRoutePoint(targetDistance);
    target->SetPosition(p.position + RouteLine::RightOf(p.direction) * PastTraffic(RivalOffset()));
    target->SetRotation(math::LookRotation(p.direction));
}

}  // namespace wl
