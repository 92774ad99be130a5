#pragma once
#include "platform/core/Math.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace wl {

// A route as a line: a smooth curve through a track's centre-line points that
// gives a position and a direction for any distance along it. A closed route wraps
// distances around its length; an open route holds them at its ends. Plain data,
// built once from the control points: the track's road is laid along it, and the
// opponents' waypoint circuit follows the same line.
class RouteLine {
public:
    struct RoutePoint {
        Vec3 position{0.f};   // m, world
        Vec3 direction{0.f, 0.f, 1.f};  // unit, along the route
    };

    RouteLine() = default;
    // Smooths the control points (Catmull-Rom) into samples about `spacing` m apart.
    RouteLine(const std::vector<Vec3>& controlPoints, bool closedRoute, float spacing = 1.f);

    bool closed() const { return closed_; }
    float length() const { return distances_.empty() ? 0.f : distances_.back(); }  // m
    bool empty() const { return points_.size() < 2; }

    RoutePoint GetRoutePoint(float distance) const;
    Vec3 GetRoutePosition(float distance) const;
    Vec3 GetRouteDirection(float distance) const { return GetRoutePoint(distance).direction; }
    // Right of the route at a distance, level with the ground (unit).
    Vec3 GetRouteRight(float distance) const;
    // The same for a route point's direction.
    static Vec3 RightOf(Vec3 direction);
    // Position of a route placement: `lateral` metres to the right of the line.
    Vec3 GetPlacement(float distance, float lateral) const;

    // Distance along the route of the point of the line nearest to `point`.
    float ClosestDistance(Vec3 point) const;
    // The same, looking only within `window` m before and after `around` (so a
    // car's progress does not jump to a nearby part of the route).
    // `hint`, a distance near the answer (a NaN for none), only speeds the search up:
    // the answer is the same with any hint.
    float ClosestDistance(Vec3 point, float around, float window, float hint = NAN) const;
    // A car's progress (m, counting on past the start of a circuit lap after lap)
    // brought up to its position now, searched within `window` m of the last one.
    float FollowProgress(float progress, Vec3 point, float window, float hint = NAN) const;
    // Sideways offset of a point from the line at its closest distance (m, + right).
    float LateralOffset(Vec3 point, float distance) const;

    // A distance brought onto the route: wrapped on a circuit, clamped on an open route.
    float Wrap(float distance) const;
    // Control-point parameter at a distance (index of the control point it follows + fraction).
    float ParameterAt(float distance) const;

    // The smoothed line: sample positions and their distances along it (m).
    const std::vector<Vec3>& points() const { return points_; }
    const std::vector<float>& distances() const { return distances_; }

private:
    size_t SegmentAt(float wrappedDistance) const;  // i with distances_[i] <= d < distances_[i + 1]
    // SegmentAt found by stepping from a segment near the answer.
    size_t SegmentFrom(size_t near, float wrappedDistance) const;
    // GetRoutePosition with the segment search starting at `near`; gives the segment found.
    Vec3 RoutePositionFrom(size_t& near, float distance) const;

    // Segment i from points_[i] to points_[i + 1], with what a nearest-point search needs.
    struct Segment {
        Vec3 a{0.f};
        Vec3 ab{0.f};    // points_[i + 1] − points_[i]
        float l2 = 0.f;  // |ab|²
    };
    struct Nearest;
    static void Consider(const Segment& s, size_t i, Vec3 point, Nearest& best);

    bool closed_ = false;
    std::vector<Vec3> points_;
    std::vector<Segment> segments_;
    std::vector<float> distances_;
    std::vector<float> parameters_;
    // Runs of kBlock segments inside a sphere each, so a nearest-point search can pass
    // over runs that cannot hold anything nearer than what it has found.
    static constexpr size_t kBlock = 4;
    struct Block {
        Vec3 centre{0.f};
        float radius = 0.f;  // m
    };
    std::vector<Block> blocks_;
    // For distance bucket b (b × bucket_ m), the last segment starting at or before it:
    // where SegmentAt starts looking.
    float perBucket_ = 0.f;  // 1 / bucket length
    std::vector<uint32_t> bucketStart_;
};

}  // namespace wl
