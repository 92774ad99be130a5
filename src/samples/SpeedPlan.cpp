#include "samples/SpeedPlan.h"

#include "samples/WaypointCircuit.h"

#include <algorithm>
#include <cmath>

namespace wl {

SpeedPlan::SpeedPlan(const WaypointCircuit& circuit, float cornering, float braking, float top)
    : corneringGrip(cornering), brakingGrip(braking), topSpeed(top), circuit_(&circuit)
{
    if (circuit.empty()) return;
    const int count = static_cast<int>(std::ceil(circuit.length())) + 1;
    speeds_.assign(static_cast<size_t>(count), topSpeed);
    const float window = 6.f;  // m either side over which a bend is measured
    for (int i = 0; i < count; ++i) {
        const float s = static_cast<float>(i);
        Vec3 a = circuit.GetRouteDirection(s - window), b = circuit.GetRouteDirection(s + window);
        a.y = b.y = 0.f;
        const float curvature = glm::radians(math::Angle(a, b)) / (2.f * window);  // 1/m
        if (curvature > 1e-4f) speeds_[static_cast<size_t>(i)] = std::min(topSpeed, std::sqrt(corneringGrip / curvature));
    }
    BrakeForWhatComes();
}

void SpeedPlan::Limit(float from, float to, float speed)
{
    if (speeds_.empty()) return;
    for (float d = from; d <= to; d += 1.f) {
        float& here = speeds_[std::min(static_cast<size_t>(circuit_->Wrap(d)), speeds_.size() - 1)];
        here = std::min(here, speed);
    }
    BrakeForWhatComes();
}

void SpeedPlan::BrakeForWhatComes()
{
    // Each metre no faster than the next allows, with less to brake with downhill
    // and more uphill (twice round a circuit, so the bends after its start count for
    // the end of the lap).
    const float gravity = 9.81f;  // m/s²
    const int count = static_cast<int>(speeds_.size());
    const bool closed = circuit_->closed();
    const int passes = closed ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass)
        for (int i = count - 2; i >= 0; --i) {
            const float s = static_cast<float>(i);
            const float grade = circuit_->GetRoutePosition(s + 1.f).y - circuit_->GetRoutePosition(s).y;  // rise over 1 m
            const float deceleration = std::max(brakingGrip + gravity * grade, 1.f);
            const float next = speeds_[static_cast<size_t>(closed ? (i + 1) % (count - 1) : i + 1)];
            float& here = speeds_[static_cast<size_t>(i)];
            here = std::min(here, std::sqrt(next * next + 2.f * deceleration));
        }
}

float SpeedPlan::At(float distance) const
{
    if (speeds_.empty()) return topSpeed;
    const float d = circuit_->Wrap(distance);
    return speeds_[std::min(static_cast<size_t>(d), speeds_.size() - 1)];
}

}  // namespace wl
