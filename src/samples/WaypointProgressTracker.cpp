#include "samples/WaypointProgressTracker.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "samples/SpeedPlan.h"
#include "samples/WaypointCircuit.h"
#include "vehicles/CarAIControl.h"
#include "vehicles/CarController.h"

namespace wl {

void WaypointProgressTracker::Start()
{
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
        const float wanted = speedPlan->At(progressDistance) * CarController::kMetresPerSecondToMph;
        const float slowest = top * driver->m_CautiousSpeedFactor;
        if (wanted < top && top > slowest)
            ahead = std::min(ahead, driver->m_CautiousMaxDistance * (wanted - slowest) / (top - slowest));
    }
    return math::Clamp(ahead, minimumLookAhead, maximumLookAhead);
}

void WaypointProgressTracker::UpdateTarget()
{
    if (!circuit || circuit->empty()) return;
    // Look for the car near its last progress only, so a route that passes close
    // to itself (a hairpin, a loop) does not make progress jump.
    const float window = 30.f + speed * Time::fixedDeltaTime * 4.f;
    progressDistance = circuit->FollowProgress(progressDistance, transform().position(), window);
    if (!target) return;
    const WaypointCircuit::RoutePoint p = circuit->GetRoutePoint(progressDistance + LookAhead());
    target->SetPosition(p.position);
    target->SetRotation(math::LookRotation(p.direction));
}

}  // namespace wl
