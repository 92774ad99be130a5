/*
 * Turns control points into a dense line of positions, each tagged with its place between the
 * points. The sampler walks the segments, fetching four neighbouring points for each, and the
 * centripetal helper evaluates the curve between the middle two. Each segment leaves out its own
 * end, which the next one or the closing sample supplies.
 */
#include "samples/CatmullRom.h"

#include <cmath>

namespace wl {

namespace {

// Point at t in [0, 1] of the centripetal segment from p1 to p2 (Barry-Goldman form).
Vec3 Centripetal(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t)
{
    // Knot gaps are the square root of the distance, which makes the spline centripetal. The floor
    // keeps coincident points from causing a division by zero below.
    auto knot = [](Vec3 a, Vec3 b) { return std::max(std::sqrt(glm::distance(a, b)), 1e-4f); };
    const float t0 = 0.f;
    const float t1 = t0 + knot(p0, p1);
    const float t2 = t1 + knot(p1, p2);
    const float t3 = t2 + knot(p2, p3);
    const float u = t1 + (t2 - t1) * t;
    Vec3 a1 = p0 * ((t1 - u) / (t1 - t0)) + p1 * ((u - t0) / (t1 - t0));
    Vec3 a2 = p1 * ((t2 - u) / (t2 - t1)) + p2 * ((u - t1) / (t2 - t1));
    Vec3 a3 = p2 * ((t3 - u) / (t3 - t2)) + p3 * ((u - t2) / (t3 - t2));
    Vec3 b1 = a1 * ((t2 - u) / (t2 - t0)) + a2 * ((u - t0) / (t2 - t0));
    Vec3 b2 = a2 * ((t3 - u) / (t3 - t1)) + a3 * ((u - t1) / (t3 - t1));
    return b1 * ((t2 - u) / (t2 - t1)) + b2 * ((u - t1) / (t2 - t1));
}

}  // namespace

std::vector<SplineSample> SampleCatmullRom(const std::vector<Vec3>& points, bool closed, float spacing)
{
    std::vector<SplineSample> out;
    const int n = static_cast<int>(points.size());
    if (n == 0) return out;
    if (n == 1) return {{points[0], 0.f}};
    // A zero or negative spacing would break the piece count.
    spacing = std::max(spacing, 0.01f);

    // Control point i, with the ends of an open line mirrored outwards so the
    // first and last segments leave straight from their end points.
    auto at = [&](int i) -> Vec3 {
        // The second modulo handles negative indices: with n = 4, -1 becomes 3.
        if (closed) return points[static_cast<size_t>(((i % n) + n) % n)];
        if (i < 0) return points[0] * 2.f - points[1];
        if (i >= n) return points[static_cast<size_t>(n - 1)] * 2.f - points[static_cast<size_t>(n - 2)];
        return points[static_cast<size_t>(i)];
    };
    const int segments = closed ? n : n - 1;
    for (int s = 0; s < segments; ++s) {
        Vec3 p0 = at(s - 1), p1 = at(s), p2 = at(s + 1), p3 = at(s + 2);
        // Measured on the straight chord, so samples on a bend lie somewhat further apart than
        // spacing. A 10 m chord at 3 m gives 4 pieces.
        const int pieces = std::max(1, static_cast<int>(std::ceil(glm::distance(p1, p2) / spacing)));
        for (int k = 0; k < pieces; ++k) {
            float t = static_cast<float>(k) / static_cast<float>(pieces);
            out.push_back({Centripetal(p0, p1, p2, p3, t), static_cast<float>(s) + t});
        }
    }
    out.push_back({closed ? points[0] : points.back(), static_cast<float>(segments)});
    return out;
}

}  // namespace wl
