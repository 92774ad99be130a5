#pragma once
#include <vector>

namespace wl {

class WaypointCircuit;

// A stretch of route to take no faster than a speed (jumps, hazards).
struct SpeedLimit {
    float from = 0.f;    // m along the route
    float to = 0.f;      // m along the route
    float speed = 0.f;   // m/s
};

// The fastest a car can go at each metre of a route: as fast as the bend there
// allows for a given cornering grip, and slow enough to brake down to every bend
// ahead with a given braking grip.
class SpeedPlan {
public:
    SpeedPlan() = default;
    SpeedPlan(const WaypointCircuit& circuit, float corneringGrip, float brakingGrip, float topSpeed);

    float corneringGrip = 7.f;  // m/s², sideways acceleration asked of the tyres
    float brakingGrip = 5.5f;   // m/s², deceleration counted on when braking
    float topSpeed = 45.f;      // m/s

    // No faster than `speed` (m/s) from one distance to another (a jump, a hazard),
    // braking down to it beforehand.
    void Limit(float from, float to, float speed);
    void Limit(const SpeedLimit& limit) { Limit(limit.from, limit.to, limit.speed); }

    // Planned speed at a distance along the route (m/s).
    float At(float distance) const;
    bool empty() const { return speeds_.empty(); }

private:
    void BrakeForWhatComes();

    const WaypointCircuit* circuit_ = nullptr;
    std::vector<float> speeds_;  // m/s, one per metre
};

}  // namespace wl
