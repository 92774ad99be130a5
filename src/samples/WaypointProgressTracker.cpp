#include "samples/WaypointProgressTracker.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "samples/SpeedPlan.h"
#include "samples/WaypointCircuit.h"
#include "vehicles/CarAIControl.h"
#include "vehicles/CarController.h"
#include "vehicles/SpeedType.h"

namespace wl {

void WaypointProgressTracker::Start()
{
    if (aggression > 0.f && !rival)
        if (GameObject* player = scene().FindWithTag("Player")) rival = &player->transform();
    if (!circuit || circuit->empty()) return;
    progressDistance = circuit->ClosestDistance(transform().position());
    lastPosition_ = transform().position();
    started_ = true;
    UpdateTarget();
}

void WaypointProgressTracker::FixedUpdate()
{
    if (!started_) return;
    const Vec3 now = transform().position();
    speed = glm::distance(now, lastPosition_) / Time::fixedDeltaTime;
    lastPosition_ = now;
    UpdateTarget();
}

float WaypointProgressTracker::LookAhead() const
{
    float ahead = lookAheadForTargetOffset + lookAheadForTargetFactor * speed;
    if (circuit) ahead = std::min(ahead, circuit->SightLine(progressDistance));
    if (speedPlan && driver && driver->m_CarController) {
        // The driver aims for its top speed with a far target and for a share of it
        // as the target comes nearer: put the target where that gives the plan's speed.
        const float top = driver->m_CarController->MaxSpeed();                  // mph
        const float wanted = speedPlan->At(progressDistance) * kMetresPerSecondToMph;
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

void WaypointProgressTracker::UpdateTarget()
{
    if (!circuit || circuit->empty()) return;
    // Look for the car near its last progress only, so a route that passes close
    // to itself (a hairpin, a loop) does not make progress jump.
    const float window = 30.f + speed * Time::fixedDeltaTime * 4.f;
    progressDistance = circuit->FollowProgress(progressDistance, transform().position(), window);
    if (!target) return;
    const float targetDistance = progressDistance + LookAhead();
    const WaypointCircuit::RoutePoint p = circuit->GetRoutePoint(targetDistance);
    target->SetPosition(p.position + circuit->GetRouteRight(targetDistance) * RivalOffset());
    target->SetRotation(math::LookRotation(p.direction));
}

}  // namespace wl
