/*
 * Turns a track definition into world-space triangle meshes for the road, barriers, end walls and
 * ramps. The constructor smooths the control points into one route line, and the mesh builders
 * place their corners through FrameAt, which combines that line with the banking from BankAt, so
 * the pieces fit together on bends and slopes. Stations supplies the distances at which Road and
 * Barrier are cut. The layout holds the definition by reference, so the definition must outlive
 * it, and changing it later alters widths and banking but not the line already built.
 */
#include "scenes/TrackSceneGeometry.h"

#include <cmath>

namespace wl {

// Each quad adds four vertices of its own and splits along the a-c diagonal. On an empty mesh the
// indices are 0, 1, 2 and 0, 2, 3; the next quad starts at 4. Neighbouring quads share no
// vertices, so one can be added without touching the others.
void TriangleMesh::AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d)
{
    const uint32_t i = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c, d});
    indices.insert(indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
}

namespace {
RouteLine CentreLineOf(const TrackDefinition& track)
{
    std::vector<Vec3> controls;
    for (const CentreLinePoint& p : track.centreLine) controls.push_back(p.position);
    return RouteLine(controls, track.closed);
}
}  // namespace

TrackLayout::TrackLayout(const TrackDefinition& track) : track_(track), line_(CentreLineOf(track))
{
    // Both bounds start at a real point, because starting from zero would stretch the box to the
    // origin. They cover the centre line's points only: road width, barriers and ramps are not in
    // them.
    min_ = max_ = line_.points().empty() ? Vec3(0.f) : line_.points().front();
    for (Vec3 p : line_.points()) {
        min_ = glm::min(min_, p);
        max_ = glm::max(max_, p);
    }
}

// Blends the banking of the two control points around s: the whole part of the route parameter
// picks the first, the fraction is the weight. With four points on a closed track, u = 3.25 mixes
// point 3 and point 0; banks of 8 and 0 degrees give 6.
float TrackLayout::BankAt(float s) const
{
    const auto& line = track_.centreLine;
    if (line.empty()) return 0.f;
    const float u = line_.ParameterAt(s);
    const int n = static_cast<int>(line.size());
    int i = static_cast<int>(std::floor(u));
    const float f = u - static_cast<float>(i);
    auto bank = [&](int k) {
        // The double modulo keeps a negative k in range too: with n = 4, -1 becomes 3. An open
        // track clamps instead, so past its last point the banking stays at that point's value.
        if (track_.closed) return line[static_cast<size_t>(((k % n) + n) % n)].bank;
        return line[static_cast<size_t>(std::clamp(k, 0, n - 1))].bank;
    };
    return math::Lerp(bank(i), bank(i + 1), f);
}

TrackFrame TrackLayout::FrameAt(float s) const
{
    TrackFrame f;
    const RouteLine::RoutePoint p = line_.GetRoutePoint(s);
    f.position = p.position;
    f.forward = p.direction;
    const Vec3 flatRight = line_.GetRouteRight(s);
    const Vec3 flatUp = math::Normalized(glm::cross(f.forward, flatRight));
    // Positive banking lifts the left edge: the right axis dips below level.
    const float b = glm::radians(BankAt(s));
    // At 10 degrees, a point 5 m to the right lies about 0.87 m lower than on a level road, and
    // one 5 m to the left as much higher. The up axis is then rebuilt from the tilted right axis,
    // so it stays perpendicular to the surface.
    f.right = math::Normalized(flatRight * std::cos(b) - flatUp * std::sin(b));
    f.up = math::Normalized(glm::cross(f.forward, f.right));
    return f;
}

Vec3 TrackLayout::SurfacePoint(float s, float lateral) const
{
    const TrackFrame f = FrameAt(s);
    return f.position + f.right * lateral;
}

std::vector<float> TrackLayout::Stations(float spacing, float from, float to) const
{
    if (to < 0.f) to = line_.length();
    const float length = std::max(to - from, 0.f);
    const int count = std::max(1, static_cast<int>(std::ceil(length / spacing)));
    std::vector<float> out;
    for (int i = 0; i <= count; ++i) out.push_back(from + length * static_cast<float>(i) / static_cast<float>(count));
    return out;
}

TriangleMesh TrackLayout::Road(float spacing, float from, float to) const
{
    TriangleMesh mesh;
    // The surface runs 1 m past the outer face of the barriers, so their sunken bases stand in
    // road and not at its edge.
    const float half = barrierInset() + track_.barriers.thickness + 1.f;
    const auto stations = Stations(spacing, from, to);
    // Across the road in strips of about kCellWidth, so each triangle's bounding box stays
    // small on a diagonal stretch and a wheel's ray tests only the few under it.
    constexpr float kCellWidth = 3.f;  // m
    // A half width of 8 m gives 16 / 3, rounded up to 6 strips of 2.67 m. In across, k = 0 is then
    // the left edge, 3 the centre line and 6 the right edge.
    const int strips = std::max(1, static_cast<int>(std::ceil(2.f * half / kCellWidth)));
    auto across = [&](const TrackFrame& f, int k) {
        return f.position + f.right * (half * (2.f * static_cast<float>(k) / static_cast<float>(strips) - 1.f));
    };
    for (size_t i = 1; i < stations.size(); ++i) {
        const TrackFrame a = FrameAt(stations[i - 1]), b = FrameAt(stations[i]);
        // Seen from above, clockwise: left-near, left-far, right-far, right-near.
        for (int k = 0; k < strips; ++k)
            mesh.AddQuad(across(a, k), across(b, k), across(b, k + 1), across(a, k + 1));
    }
    return mesh;
}

// Sweeps a cross-section from station to station and joins each pair with three quads; the
// underside and the two ends stay open. The base follows the banked road, but height is measured
// along world up, so the walls stand upright on a banked stretch.
TriangleMesh TrackLayout::Barrier(int side, float spacing, float from, float to) const
{
    TriangleMesh mesh;
    const float inner = barrierInset();
    const float outer = inner + track_.barriers.thickness;
    const float height = track_.barriers.height;
    const float sink = 0.5f;  // m below the road, so no gap opens under a banked edge
    const float sign = side < 0 ? -1.f : 1.f;
    const auto stations = Stations(spacing, from, to);
    struct Section {
        Vec3 innerBottom, innerTop, outerTop, outerBottom;
    };
    auto section = [&](float s) {
        const TrackFrame f = FrameAt(s);
        const Vec3 in = f.position + f.right * (sign * inner);
        const Vec3 out = f.position + f.right * (sign * outer);
        return Section{in - math::Up * sink, in + math::Up * height, out + math::Up * height, out - math::Up * sink};
    };
    Section prev = section(stations.front());
    for (size_t i = 1; i < stations.size(); ++i) {
        const Section next = section(stations[i]);
        // Faces turn towards the road (inner), up (top) and away (outer); the order of
        // corners flips with the side so every face stays clockwise from outside.
        if (side < 0) {
            mesh.AddQuad(prev.innerBottom, prev.innerTop, next.innerTop, next.innerBottom);
            mesh.AddQuad(prev.innerTop, prev.outerTop, next.outerTop, next.innerTop);
            mesh.AddQuad(prev.outerTop, prev.outerBottom, next.outerBottom, next.outerTop);
        } else {
            // Same faces as on the left with prev and next exchanged, which reverses the winding
            // for the mirrored section.
            mesh.AddQuad(next.innerBottom, next.innerTop, prev.innerTop, prev.innerBottom);
            mesh.AddQuad(next.innerTop, next.outerTop, prev.outerTop, prev.innerTop);
            mesh.AddQuad(next.outerTop, next.outerBottom, prev.outerBottom, prev.outerTop);
        }
        prev = next;
    }
    return mesh;
}

// The slab starts at s and extends one barrier thickness forward along the route. It reaches
// across to the outer faces of both barriers, which closes the corners.
TriangleMesh TrackLayout::EndWall(float s) const
{
    TriangleMesh mesh;
    const TrackFrame f = FrameAt(s);
    const float half = barrierInset() + track_.barriers.thickness;
    const float height = track_.barriers.height;
    const float depth = track_.barriers.thickness;
    const Vec3 left = f.position - f.right * half - math::Up * 0.5f;
    const Vec3 right = f.position + f.right * half - math::Up * 0.5f;
    // The extra 0.5 m makes up for the sunken base: a 1.2 m barrier height gives a 1.7 m slab
    // whose top is level with the barriers.
    const Vec3 up = math::Up * (height + 0.5f);
    const Vec3 back = f.forward * depth;
    // A slab across the road: both broad faces and the top.
    mesh.AddQuad(left, left + up, right + up, right);
    mesh.AddQuad(right + back, right + back + up, left + back + up, left + back);
    mesh.AddQuad(left + up, left + back + up, right + back + up, right + up);
    return mesh;
}

TriangleMesh TrackLayout::Ramp(const RampDefinition& ramp) const
{
    // The jump's profile along the route (distance from its foot, height), laid on
    // the road's frames so it follows bends and slopes.
    std::vector<Vec2> profile{{0.f, -0.05f}};  // the foot starts just under the road, so wheels roll on smoothly
    // One step per 2 m or so, and at least two, lets a long ramp bend with the road. A 6 m rise to
    // 1.5 m gets three points: (2, 0.5), (4, 1.0) and (6, 1.5).
    const int rise = std::max(2, static_cast<int>(std::ceil(ramp.length / 2.f)));
    for (int i = 1; i <= rise; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rise);
        profile.push_back({ramp.length * t, ramp.height * t});
    }
    if (ramp.top > 0.f) profile.push_back({ramp.length + ramp.top, ramp.height});
    if (ramp.down > 0.f) {
        const int fall = std::max(2, static_cast<int>(std::ceil(ramp.down / 2.f)));
        for (int i = 1; i <= fall; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(fall);
            // The extra term sinks the landing gradually until its end is 0.05 m under the road,
            // like the foot. A 4 m descent from 1.5 m passes 0.725 m halfway.
            profile.push_back({ramp.length + ramp.top + ramp.down * t, ramp.height * (1.f - t) - 0.05f * t});
        }
    } else {
        profile.push_back({ramp.length + ramp.top, -0.05f});  // a sheer drop
    }

    TriangleMesh mesh;
    const float half = ramp.width * 0.5f;
    struct Section {
        Vec3 left, right, leftBase, rightBase;
    };
    // Height is taken along the road's normal here, not world up, so the ramp tilts with the
    // banking. The base lies 0.05 m under the surface, the same depth as the foot, so the sides
    // taper to nothing there.
    auto section = [&](Vec2 p) {
        const TrackFrame f = FrameAt(ramp.at.s + p.x);
        const Vec3 centre = f.position + f.right * ramp.at.lateral;
        const Vec3 l = centre - f.right * half, r = centre + f.right * half;
        return Section{l + f.up * p.y, r + f.up * p.y, l - f.up * 0.05f, r - f.up * 0.05f};
    };
    Section prev = section(profile.front());
    for (size_t i = 1; i < profile.size(); ++i) {
        const Section next = section(profile[i]);
        // For a sheer drop, the last two profile points share one distance, and this quad becomes
        // the vertical back face.
        mesh.AddQuad(prev.left, next.left, next.right, prev.right);              // driving surface
        mesh.AddQuad(prev.leftBase, next.leftBase, next.left, prev.left);        // left side
        mesh.AddQuad(prev.right, next.right, next.rightBase, prev.rightBase);    // right side
        prev = next;
    }
    return mesh;
}

}  // namespace wl
