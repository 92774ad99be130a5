#pragma once
#include "platform/core/Math.h"
#include "samples/RouteLine.h"
#include "scenes/TrackDefinition.h"

#include <cstdint>
#include <vector>

namespace wl {

// Triangles in world space (m), three indices per triangle, front faces clockwise
// seen from outside.
struct TriangleMesh {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;

    void AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d);  // a, b, c, d clockwise seen from the front
    bool empty() const { return indices.empty(); }
};

// The road's frame at a distance along the centre line: banked about the route.
struct TrackFrame {
    Vec3 position{0.f};  // m, on the centre line
    Vec3 forward{0.f, 0.f, 1.f};
    Vec3 right{1.f, 0.f, 0.f};  // across the road surface, tilted by the banking
    Vec3 up{0.f, 1.f, 0.f};     // road surface normal
};

// The shape of a track in the world, from its definition alone: the smoothed
// centre line with the road, barriers and ramps built along it. The opponents'
// waypoint circuit follows the same line (centreLine()).
class TrackLayout {
public:
    explicit TrackLayout(const TrackDefinition& track);

    // The smoothed centre line (m along it are the route coordinates of the track file).
    const RouteLine& centreLine() const { return line_; }

    float BankAt(float s) const;  // degrees
    TrackFrame FrameAt(float s) const;
    // A point on the road surface: `lateral` m right of the centre line.
    Vec3 SurfacePoint(float s, float lateral) const;
    // Distances at which the road is cut into strips, about `spacing` m apart, from
    // `from` to `to` (to the end of the route when `to` is negative).
    std::vector<float> Stations(float spacing, float from = 0.f, float to = -1.f) const;

    float halfRoad() const { return track_.roadWidth * 0.5f; }
    // Distance from the centre line to the inner face of each barrier (m).
    float barrierInset() const { return halfRoad() + track_.barriers.margin; }

    // The drivable surface, from barrier to barrier and a little beyond, between two
    // distances along the route (the whole route by default).
    TriangleMesh Road(float spacing = 2.f, float from = 0.f, float to = -1.f) const;
    // One side's barrier (side -1 left, +1 right): inner face, top and outer face.
    TriangleMesh Barrier(int side, float spacing = 2.f, float from = 0.f, float to = -1.f) const;
    // A wall across the road at a distance (the ends of an open route).
    TriangleMesh EndWall(float s) const;
    // A jump on the road: up to its lip, across its top, down its landing slope.
    TriangleMesh Ramp(const RampDefinition& ramp) const;
    // Lowest and highest points of the road (m).
    Vec3 boundsMin() const { return min_; }
    Vec3 boundsMax() const { return max_; }

private:
    const TrackDefinition& track_;
    RouteLine line_;
    Vec3 min_{0.f};
    Vec3 max_{0.f};
};

}  // namespace wl
