#include "samples/WaypointCircuit.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace wl {

void WaypointCircuit::Build(RouteLine line)
{
    static_cast<RouteLine&>(*this) = std::move(line);
    sightLines_.clear();
}

void WaypointCircuit::ComputeSightLines(float clearance, float maxAhead)
{
    sightLines_.clear();
    sightMaxAhead_ = maxAhead;
    if (empty()) return;
    const float step = 2.f;  // m between the route points checked against a chord
    const int count = static_cast<int>(std::ceil(length())) + 1;
    // Every point checked lies a whole number of metres along the route (start and
    // steps are whole), so each is looked up once from a table seen from above.
    const int reach = static_cast<int>(maxAhead) + 1;
    std::vector<Vec2> flat(static_cast<size_t>(count + reach));
    for (size_t d = 0; d < flat.size(); ++d) {
        const Vec3 v = GetRoutePosition(static_cast<float>(d));
        flat[d] = Vec2(v.x, v.z);
    }
    sightLines_.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const float s = static_cast<float>(i);
        const Vec2 from = flat[static_cast<size_t>(i)];
        float best = step;
        for (float ahead = step; ahead <= maxAhead; ahead += step) {
            if (!closed() && s + ahead > length()) {
                best = ahead;  // the end of an open route: nothing beyond to cut
                break;
            }
            const Vec2 chord = flat[static_cast<size_t>(i + static_cast<int>(ahead))] - from;
            const float chordLength = glm::length(chord);
            bool clear = chordLength > 1e-3f;
            for (float k = step; clear && k < ahead; k += step) {
                Vec2 p = flat[static_cast<size_t>(i + static_cast<int>(k))] - from;
                float off = std::fabs(chord.x * p.y - chord.y * p.x) / chordLength;
                if (off > clearance) clear = false;
            }
            if (!clear) break;
            best = ahead;
        }
        sightLines_[static_cast<size_t>(i)] = best;
    }
}

float WaypointCircuit::SightLine(float distance) const
{
    if (sightLines_.empty()) return sightMaxAhead_;
    const float d = Wrap(distance);
    const size_t i = std::min(static_cast<size_t>(d), sightLines_.size() - 1);
    const size_t j = std::min(i + 1, sightLines_.size() - 1);
    return math::Lerp(sightLines_[i], sightLines_[j], d - static_cast<float>(i));
}

}  // namespace wl
