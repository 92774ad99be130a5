#pragma once
#include "platform/core/Component.h"
#include "samples/RouteLine.h"

#include <memory>
#include <vector>

namespace wl {

// The opponents' route in a race scene: the line they follow (the track's own
// centre line, as its road is laid) and, for each distance, how far ahead a
// target may be kept without cutting a corner.
class WaypointCircuit : public Component, public RouteLine {
public:
    // Follows `line` from now on; sight lines computed for another line are dropped.
    void Build(RouteLine line);

    // Sight lines: for every distance, how far ahead (m, up to maxAhead) the straight
    // line from the route point to the route point that far ahead stays within
    // `clearance` m (seen from above) of the route in between. Long on straights,
    // short before corners. Computed once, then read by SightLine; the races of a
    // process share the lines of the same route.
    void ComputeSightLines(float clearance, float maxAhead);
    float SightLine(float distance) const;  // m; maxAhead until computed
    bool hasSightLines() const { return sightLines_ != nullptr; }

private:
    std::shared_ptr<const std::vector<float>> sightLines_;  // m, one per metre of route
    float sightMaxAhead_ = 100.f;    // m
};

}  // namespace wl
