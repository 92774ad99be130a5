#include "samples/RouteLine.h"

#include "samples/CatmullRom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace wl {

RouteLine::RouteLine(const std::vector<Vec3>& controlPoints, bool closedRoute, float spacing)
{
    closed_ = closedRoute && controlPoints.size() >= 3;
    float total = 0.f;
    for (const SplineSample& s : SampleCatmullRom(controlPoints, closed_, spacing)) {
        if (!points_.empty()) {
            float step = glm::distance(points_.back(), s.position);
            if (step < 1e-4f) continue;  // repeated points would give zero-length segments
            total += step;
        }
        points_.push_back(s.position);
        distances_.push_back(total);
        parameters_.push_back(s.parameter);
    }
    for (size_t i = 0; i + 1 < points_.size(); ++i) {
        const Vec3 ab = points_[i + 1] - points_[i];
        segments_.push_back({points_[i], ab, glm::dot(ab, ab)});
    }
    // Block b covers segments [b·kBlock, (b + 1)·kBlock), so points up to one past that.
    for (size_t first = 0; first + 1 < points_.size(); first += kBlock) {
        const size_t last = std::min(first + kBlock, points_.size() - 1);
        Vec3 lo = points_[first], hi = points_[first];
        for (size_t i = first; i <= last; ++i) {
            lo = glm::min(lo, points_[i]);
            hi = glm::max(hi, points_[i]);
        }
        Block b{(lo + hi) * 0.5f, 0.f};
        for (size_t i = first; i <= last; ++i) b.radius = std::max(b.radius, glm::distance(b.centre, points_[i]));
        b.radius += 1e-3f * (1.f + b.radius);  // rounding never lets a segment poke out
        blocks_.push_back(b);
    }
    // Buckets about a segment long each.
    if (points_.size() >= 2 && total > 0.f) {
        const float bucket = total / static_cast<float>(points_.size() - 1);
        perBucket_ = 1.f / bucket;
        const size_t buckets = static_cast<size_t>(total * perBucket_) + 2;
        bucketStart_.resize(buckets);
        size_t i = 0;
        for (size_t b = 0; b < buckets; ++b) {
            const float at = static_cast<float>(b) * bucket;
            while (i + 1 < distances_.size() && distances_[i + 1] <= at) ++i;
            bucketStart_[b] = static_cast<uint32_t>(i);
        }
    }
}

float RouteLine::Wrap(float distance) const
{
    const float len = length();
    if (len <= 0.f) return 0.f;
    if (closed_) {
        float d = math::FMod(distance, len);
        return d < 0.f ? d + len : d;
    }
    return math::Clamp(distance, 0.f, len);
}

float RouteLine::FollowProgress(float progress, Vec3 point, float window, float hint) const
{
    const float found = ClosestDistance(point, progress, window, hint);
    if (!closed_) return found;
    const float len = length();
    float delta = found - Wrap(progress);
    if (delta > len * 0.5f) delta -= len;
    if (delta < -len * 0.5f) delta += len;
    return progress + delta;
}

size_t RouteLine::SegmentAt(float d) const
{
    // The last i with distances_[i] <= d (0 when there is none), up to the last
    // segment: from the bucket's first guess, stepped onto the answer.
    const float bucket = d * perBucket_;
    if (!(bucket >= 0.f && bucket < static_cast<float>(bucketStart_.size()))) {  // off the route, or not a number
        auto it = std::upper_bound(distances_.begin(), distances_.end(), d);
        size_t i = it == distances_.begin() ? 0 : static_cast<size_t>(it - distances_.begin()) - 1;
        return std::min(i, points_.size() - 2);
    }
    size_t i = bucketStart_[static_cast<size_t>(bucket)];
    while (i > 0 && distances_[i] > d) --i;
    while (i + 1 < distances_.size() && distances_[i + 1] <= d) ++i;
    return std::min(i, points_.size() - 2);
}

size_t RouteLine::SegmentFrom(size_t near, float d) const
{
    // The largest i up to the last segment with distances_[i] <= d, as SegmentAt gives;
    // a search from far away (across a circuit's start) goes by halves instead.
    constexpr size_t kMostSteps = 8;
    const size_t last = points_.size() - 2;
    size_t i = std::min(near, last);
    for (size_t steps = 0; i > 0 && distances_[i] > d; --i)
        if (++steps > kMostSteps) return SegmentAt(d);
    for (size_t steps = 0; i < last && distances_[i + 1] <= d; ++i)
        if (++steps > kMostSteps) return SegmentAt(d);
    return i;
}

Vec3 RouteLine::RoutePositionFrom(size_t& near, float distance) const
{
    const float d = Wrap(distance);
    const size_t i = near = SegmentFrom(near, d);
    const float span = distances_[i + 1] - distances_[i];
    return math::Lerp(points_[i], points_[i + 1], span > 0.f ? (d - distances_[i]) / span : 0.f);
}

Vec3 RouteLine::GetRoutePosition(float distance) const
{
    if (points_.empty()) return Vec3(0.f);
    if (points_.size() == 1) return points_[0];
    size_t near = SegmentAt(Wrap(distance));
    return RoutePositionFrom(near, distance);
}

RouteLine::RoutePoint RouteLine::GetRoutePoint(float distance) const
{
    RoutePoint p;
    if (points_.size() < 2) {
        p.position = GetRoutePosition(distance);
        return p;
    }
    size_t near = SegmentAt(Wrap(distance));
    p.position = RoutePositionFrom(near, distance);
    // Direction over a short stretch around the point, so it turns smoothly from
    // one sample to the next; at the ends of an open route the stretch is one-sided.
    const float h = 1.f;
    size_t aheadNear = near, behindNear = near;
    Vec3 ahead = RoutePositionFrom(aheadNear, closed_ ? distance + h : std::min(distance + h, length()));
    Vec3 behind = RoutePositionFrom(behindNear, closed_ ? distance - h : std::max(distance - h, 0.f));
    Vec3 dir = math::Normalized(ahead - behind);
    if (glm::length(dir) < 0.5f) {
        size_t i = SegmentAt(Wrap(distance));
        dir = math::Normalized(points_[i + 1] - points_[i]);
    }
    p.direction = dir;
    return p;
}

Vec3 RouteLine::GetRouteRight(float distance) const { return RightOf(GetRouteDirection(distance)); }

Vec3 RouteLine::RightOf(Vec3 direction)
{
    Vec3 right = math::Normalized(Vec3(direction.z, 0.f, -direction.x));
    return glm::length(right) > 0.5f ? right : math::Right;
}

Vec3 RouteLine::GetPlacement(float distance, float lateral) const
{
    return GetRoutePosition(distance) + GetRouteRight(distance) * lateral;
}

float RouteLine::ClosestDistance(Vec3 point) const
{
    return ClosestDistance(point, length() * 0.5f, length());
}

// The segment nearest to a point so far, in walking order: a segment counts only
// when strictly nearer, so the first of equals is kept.
struct RouteLine::Nearest {
    float d2;
    size_t segment = SIZE_MAX;
    float t = 0.f;  // parameter (0..1) of the nearest point on it
};

inline void RouteLine::Consider(const Segment& s, size_t i, Vec3 point, Nearest& best)
{
    // The point of segment a-b nearest to p, a + (b − a)·t with t clamped to 0..1.
    const float t = s.l2 > 0.f ? math::Clamp01(glm::dot(point - s.a, s.ab) / s.l2) : 0.f;
    const Vec3 q = s.a + s.ab * t;
    const float d2 = glm::dot(q - point, q - point);
    if (d2 < best.d2) {
        best.d2 = d2;
        best.segment = i;
        best.t = t;
    }
}

float RouteLine::ClosestDistance(Vec3 point, float around, float window, float hint) const
{
    if (points_.size() < 2) return 0.f;
    const float len = length();
    const bool wholeRoute = window * 2.f >= len;
    const size_t segments = points_.size() - 1;
    auto distanceOf = [&](const Nearest& n) {
        return distances_[n.segment] + (distances_[n.segment + 1] - distances_[n.segment]) * n.t;
    };
    if (wholeRoute) {
        Nearest best{INFINITY};
        for (size_t i = 0; i < segments; ++i) Consider(segments_[i], i, point, best);
        return best.segment == SIZE_MAX ? 0.f : distanceOf(best);
    }
    // Walk the segments from around - window to around + window, wrapping on a circuit.
    float from = around - window, to = around + window;
    if (!closed_) {
        from = std::max(from, 0.f);
        to = std::min(to, len);
    }
    const int count = static_cast<int>(segments);
    const int first = static_cast<int>(SegmentAt(Wrap(from)));
    const float span = to - from;
    // The walk takes, from `first` on (wrapping on a circuit), every segment that starts
    // within span of first's start: indices [first, end), counted past the wrap.
    const float startAt = distances_[static_cast<size_t>(first)];
    auto offset = [&](int i) {
        return i < count ? distances_[static_cast<size_t>(i)] - startAt
                         : distances_[static_cast<size_t>(i - count)] + len - startAt;
    };
    int lo = first + 1, hi = closed_ ? first + count : count;  // end lies in [lo, hi]
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (offset(mid) <= span + 1e-3f) lo = mid + 1;
        else hi = mid;
    }
    const int end = lo;
    // The walk keeps the first segment (in walking order) at the least distance. A bound
    // just above the distance at `around` lets it pass over whole blocks that are all
    // farther than what it holds; a segment as near as the bound still counts.
    Nearest best{INFINITY};
    auto walkRun = [&](size_t a, size_t b, bool skipBlocks) {  // segments [a, b), in order
        for (size_t i = a; i < b;) {
            const size_t block = i / kBlock;
            const size_t stop = std::min(b, (block + 1) * kBlock);
            bool skip = false;
            if (skipBlocks) {
                const Block& k = blocks_[block];
                const float gap = std::max(0.f, glm::distance(point, k.centre) - k.radius);
                skip = gap * gap >= best.d2;
            }
            if (!skip)
                for (; i < stop; ++i) Consider(segments_[i], i, point, best);
            i = stop;
        }
    };
    // From `first` to the route's last segment, then on from segment 0 past a circuit's start.
    auto walk = [&](bool skipBlocks) {
        walkRun(static_cast<size_t>(first), static_cast<size_t>(std::min(end, count)), skipBlocks);
        if (end > count) walkRun(0, static_cast<size_t>(end - count), skipBlocks);
    };
    const size_t seed = SegmentAt(Wrap(around));
    Consider(segments_[seed], seed, point, best);
    if (std::isfinite(hint)) {  // a second seed, when it lies in the walked window
        const int at = static_cast<int>(SegmentAt(Wrap(hint)));
        if ((at >= first && at < end) || (at + count >= first && at + count < end))
            Consider(segments_[static_cast<size_t>(at)], static_cast<size_t>(at), point, best);
    }
    best = Nearest{std::nextafter(best.d2, INFINITY)};
    walk(true);
    if (best.segment == SIZE_MAX) {  // `around` lay outside the walked window after all
        best = Nearest{INFINITY};
        walk(false);
    }
    return best.segment == SIZE_MAX ? -1.f : distanceOf(best);
}

float RouteLine::LateralOffset(Vec3 point, float distance) const
{
    const RoutePoint p = GetRoutePoint(distance);  // its position is GetRoutePosition's
    return glm::dot(point - p.position, RightOf(p.direction));
}

float RouteLine::ParameterAt(float distance) const
{
    if (points_.size() < 2) return 0.f;
    const float d = Wrap(distance);
    const size_t i = SegmentAt(d);
    const float span = distances_[i + 1] - distances_[i];
    const float t = span > 0.f ? math::Clamp01((d - distances_[i]) / span) : 0.f;
    return parameters_[i] + (parameters_[i + 1] - parameters_[i]) * t;
}

}  // namespace wl
