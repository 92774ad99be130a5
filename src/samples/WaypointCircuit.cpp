#include "samples/WaypointCircuit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <utility>

namespace wl {

void WaypointCircuit::Build(RouteLine line)
{
    static_cast<RouteLine&>(*this) = std::move(line);
    sightLines_.reset();
}

namespace {

std::vector<float> SightLinesOf(const RouteLine& route, float clearance, float maxAhead)
{
    const float step = 2.f;  // m between the route points checked against a chord
    const int count = static_cast<int>(std::ceil(route.length())) + 1;
    // Every point checked lies a whole number of metres along the route (start and
    // steps are whole), so each is looked up once from a table seen from above.
    const int reach = static_cast<int>(maxAhead) + 1;
    std::vector<Vec2> flat(static_cast<size_t>(count + reach));
    for (size_t d = 0; d < flat.size(); ++d) {
        const Vec3 v = route.GetRoutePosition(static_cast<float>(d));
        flat[d] = Vec2(v.x, v.z);
    }
    std::vector<float> lines(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const float s = static_cast<float>(i);
        const Vec2 from = flat[static_cast<size_t>(i)];
        float best = step;
        for (float ahead = step; ahead <= maxAhead; ahead += step) {
            if (!route.closed() && s + ahead > route.length()) {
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
        lines[static_cast<size_t>(i)] = best;
    }
    return lines;
}

}  // namespace

void WaypointCircuit::ComputeSightLines(float clearance, float maxAhead)
{
    sightLines_.reset();
    sightMaxAhead_ = maxAhead;
    if (empty()) return;
    // The lines of a route seen before in this process (a batch races the same tracks
    // again and again), else worked out and remembered.
    struct Known {
        std::vector<Vec3> points;
        bool closed;
        float clearance, maxAhead;
        std::shared_ptr<const std::vector<float>> lines;
    };
    static std::mutex mutex;
    static std::vector<Known> known;
    constexpr size_t kRoutesKept = 16;
    auto same = [&](const Known& k) {
        return k.closed == closed() && k.clearance == clearance && k.maxAhead == maxAhead &&
               k.points.size() == points().size() &&
               std::memcmp(k.points.data(), points().data(), points().size() * sizeof(Vec3)) == 0;
    };
    {
        std::lock_guard lock(mutex);
        for (const Known& k : known)
            if (same(k)) {
                sightLines_ = k.lines;
                return;
            }
    }
    auto lines = std::make_shared<const std::vector<float>>(SightLinesOf(*this, clearance, maxAhead));
    std::lock_guard lock(mutex);
    if (known.size() >= kRoutesKept) known.erase(known.begin());
    known.push_back({points(), closed(), clearance, maxAhead, lines});
    sightLines_ = std::move(lines);
}

float WaypointCircuit::SightLine(float distance) const
{
    if (!sightLines_ || sightLines_->empty()) return sightMaxAhead_;
    const std::vector<float>& lines = *sightLines_;
    const float d = Wrap(distance);
    const size_t i = std::min(static_cast<size_t>(d), lines.size() - 1);
    const size_t j = std::min(i + 1, lines.size() - 1);
    return math::Lerp(lines[i], lines[j], d - static_cast<float>(i));
}

}  // namespace wl
