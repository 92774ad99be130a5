/*
 * Sweeps a flat profile along a path of banked points to make roads, barriers and rails. Frames
 * gives each path point its right and up vectors and the distance so far; AlongPath places the
 * profile in neighbouring frames and joins them with quads, while Offset uses the frames to shift
 * a path sideways. Smooth can refine a coarse path first. Profiles must run left to right over the
 * top, since their order decides which way the faces look.
 */
#include "platform/render/mesh/Extrude.h"

#include <cmath>

namespace wl {

namespace {

struct Frame {
    Vec3 origin, right, up;
    float distance;  // m along the path
};

std::vector<Frame> Frames(const std::vector<PathPoint>& path, bool closed)
{
    std::vector<Frame> frames;
    const size_t n = path.size();
    float distance = 0.f;
    for (size_t i = 0; i < n; ++i) {
        // The direction at a point runs from the neighbour before it to the one after. At the ends
        // of an open path the point stands in for its missing neighbour; a closed path wraps
        // round.
        const Vec3 prev = (i > 0) ? path[i - 1].position : (closed ? path[n - 1].position : path[i].position);
        const Vec3 next = (i + 1 < n) ? path[i + 1].position : (closed ? path[0].position : path[i].position);
        Vec3 forward = math::Normalized(next - prev);
        // A unit vector passes this test, so the fallback is for neighbours that coincide. The one
        // for right covers a path going straight up or down, where the cross product vanishes.
        if (glm::length(forward) < 0.5f) forward = math::Forward;
        Vec3 right = math::Normalized(glm::cross(math::Up, forward));
        if (glm::length(right) < 0.5f) right = math::Right;
        Vec3 up = glm::cross(forward, right);
        // Bank: positive raises the left side, so the right vector dips.
        const Quat bank = math::AngleAxis(path[i].bank, forward);
        right = bank * right;
        up = bank * up;
        if (i > 0) distance += glm::distance(path[i - 1].position, path[i].position);
        frames.push_back({path[i].position, right, up, distance});
    }
    return frames;
}

}  // namespace

void Extrude::AlongPath(MeshBuilder& out, const std::vector<PathPoint>& path, const std::vector<ProfilePoint>& profile,
                        bool closed, float uvLength)
{
    if (path.size() < 2 || profile.size() < 2) return;
    std::vector<Frame> frames = Frames(path, closed);
    if (closed) {
        Frame wrap = frames.front();
        // The first frame is repeated with the loop's full length as its distance, not 0, so
        // texture and stripes run on over the closing segment. A square of side 10 gives 0, 10,
        // 20, 30 and then 40.
        wrap.distance = frames.back().distance + glm::distance(path.back().position, path.front().position);
        frames.push_back(wrap);
    }
    const Vec4 saved = out.color;
    auto at = [](const Frame& f, Vec2 q) { return f.origin + f.right * q.x + f.up * q.y; };
    auto lerp = [](const Frame& a, const Frame& b, float t) {
        return Frame{glm::mix(a.origin, b.origin, t), math::Normalized(glm::mix(a.right, b.right, t)),
                     math::Normalized(glm::mix(a.up, b.up, t)), a.distance + (b.distance - a.distance) * t};
    };
    for (size_t i = 0; i + 1 < frames.size(); ++i) {
        const Frame& a = frames[i];
        const Frame& b = frames[i + 1];
        const float span = b.distance - a.distance;
        for (size_t j = 0; j + 1 < profile.size(); ++j) {
            const ProfilePoint& p0 = profile[j];
            const ProfilePoint& p1 = profile[j + 1];
            if (p0.gap) continue;
            // Striped strips are cut where the stripes change, so the pattern
            // keeps its length whatever the path's spacing.
            std::vector<float> cuts = {0.f};
            if (p0.stripeLength > 0.f && span > 0.f) {
                // Starts at the first stripe boundary strictly after a. From 4 to 11 with stripes
                // of 2.5 the cuts fall at 5, 7.5 and 10; from exactly 5 the first is 7.5, which
                // avoids an empty piece.
                for (float d = (std::floor(a.distance / p0.stripeLength) + 1.f) * p0.stripeLength; d < b.distance;
                     d += p0.stripeLength)
                    cuts.push_back((d - a.distance) / span);
            }
            cuts.push_back(1.f);
            for (size_t c = 0; c + 1 < cuts.size(); ++c) {
                const Frame fa = lerp(a, b, cuts[c]), fb = lerp(a, b, cuts[c + 1]);
                const float mid = 0.5f * (fa.distance + fb.distance);
                // Judged at the middle of the piece, away from the boundaries where rounding could
                // pick either colour. With stripes of 2.5, a middle of 4.5 is in stripe 1 and gets
                // altColor; 6.25 is in stripe 2 and doesn't.
                const bool alt = p0.stripeLength > 0.f && static_cast<int>(std::floor(mid / p0.stripeLength)) % 2 == 1;
                out.color = alt ? p0.altColor : p0.color;
                // A profile running left to right across a top face faces up: the
                // outward side of each strip is to the left of p0 -> p1.
                const Vec3 a0 = at(fa, p0.p), a1 = at(fa, p1.p), b0 = at(fb, p0.p), b1 = at(fb, p1.p);
                const float va = fa.distance / uvLength, vb = fb.distance / uvLength;
                const float u0 = p0.p.x / uvLength, u1 = p1.p.x / uvLength;
                out.AddFlatQuad(a0, b0, b1, a1, {u0, va}, {u0, vb}, {u1, vb}, {u1, va});
            }
        }
    }
    out.color = saved;
}

std::shared_ptr<Mesh> Extrude::AlongPath(const std::vector<PathPoint>& path, const std::vector<ProfilePoint>& profile,
                                         bool closed, float uvLength)
{
    MeshBuilder b;
    AlongPath(b, path, profile, closed, uvLength);
    return b.Build("Extrusion");
}

std::vector<PathPoint> Extrude::Smooth(const std::vector<PathPoint>& c, int perSegment, bool closed)
{
    std::vector<PathPoint> out;
    const int n = static_cast<int>(c.size());
    if (n < 2) return c;
    perSegment = std::max(perSegment, 1);
    auto get = [&](int i) -> const PathPoint& {
        // i can be -1 or go past the end. A closed path wraps, so -1 of 5 points is 4; an open one
        // repeats its end point.
        if (closed) return c[static_cast<size_t>((i % n + n) % n)];
        return c[static_cast<size_t>(std::clamp(i, 0, n - 1))];
    };
    const int segments = closed ? n : n - 1;
    for (int s = 0; s < segments; ++s) {
        const PathPoint &p0 = get(s - 1), &p1 = get(s), &p2 = get(s + 1), &p3 = get(s + 2);
        for (int k = 0; k < perSegment; ++k) {
            const float t = static_cast<float>(k) / perSegment, t2 = t * t, t3 = t2 * t;
            // Catmull-Rom, so the curve passes through the control points. t = 0 gives p1 itself
            // and t = 1 is left to the next segment, which avoids doubled points; an open path
            // gets its last point after the loop. Five points with perSegment 4 make 20 when
            // closed and 17 when open.
            const Vec3 pos = 0.5f * ((2.f * p1.position) + (-p0.position + p2.position) * t +
                                     (2.f * p0.position - 5.f * p1.position + 4.f * p2.position - p3.position) * t2 +
                                     (-p0.position + 3.f * p1.position - 3.f * p2.position + p3.position) * t3);
            out.push_back({pos, p1.bank + (p2.bank - p1.bank) * t});
        }
    }
    if (!closed) out.push_back(c.back());
    return out;
}

std::vector<PathPoint> Extrude::Offset(const std::vector<PathPoint>& path, float offset, bool closed)
{
    std::vector<PathPoint> out;
    const auto frames = Frames(path, closed);
    // right is already banked, so the shift follows the road's tilt; a negative offset goes to the
    // left.
    for (size_t i = 0; i < path.size(); ++i) out.push_back({frames[i].origin + frames[i].right * offset, path[i].bank});
    return out;
}

std::vector<ProfilePoint> Extrude::RoadProfile(float width, float kerbWidth)
{
    const Vec4 asphalt(0.36f, 0.36f, 0.38f, 1.f), red(0.78f, 0.12f, 0.10f, 1.f), white(0.92f, 0.92f, 0.90f, 1.f);
    const Vec4 line(0.95f, 0.95f, 0.92f, 1.f), edge(0.30f, 0.30f, 0.30f, 1.f);
    const float h = width * 0.5f, k = kerbWidth, lw = 0.15f;
    // A point colours the strip from itself to the next one, so the right half isn't a mirror
    // copy: roadL is asphalt, but roadR begins the right kerb and is red. The last point's colour
    // isn't used.
    ProfilePoint kerbL{{-h - k, 0.f}, red, white, 2.5f};
    ProfilePoint kerbLTop{{-h - k * 0.6f, 0.06f}, red, white, 2.5f};
    ProfilePoint roadL{{-h, 0.03f}, asphalt};
    ProfilePoint lineL{{-lw, 0.03f}, line, asphalt, 3.f};
    ProfilePoint lineR{{lw, 0.03f}, asphalt};
    ProfilePoint roadR{{h, 0.03f}, red, white, 2.5f};
    ProfilePoint kerbRTop{{h + k * 0.6f, 0.06f}, red, white, 2.5f};
    ProfilePoint kerbR{{h + k, 0.f}, edge};
    // Grass banks sloping into the ground, so a raised or banked road never floats.
    const Vec4 bank(0.36f, 0.52f, 0.22f, 1.f);
    ProfilePoint bankL{{-h - k - 4.f, -1.6f}, bank};
    ProfilePoint shoulderL{{-h - k - 0.3f, -0.04f}, edge};
    ProfilePoint shoulderR{{h + k + 0.3f, -0.04f}, bank};
    ProfilePoint bankR{{h + k + 4.f, -1.6f}, bank};
    return {bankL, shoulderL, kerbL, kerbLTop, roadL, lineL, lineR, roadR, kerbRTop, kerbR, shoulderR, bankR};
}

std::vector<ProfilePoint> Extrude::BarrierProfile(float height, Vec4 color)
{
    // Jersey barrier: wide foot, steep upper face, flat top (left side up, over,
    // down). The foot reaches a metre into the ground so slopes never show a gap.
    const float foot = 0.32f, top = 0.12f;
    const Vec4 dark = Vec4(Vec3(color) * 0.7f, color.a);
    // Colours belong to the strip that follows, so dark is on the lower point of the left foot
    // face and on the upper point of the right one. height must be above 0.3, or the sides fold
    // over.
    return {
        {{-foot, -1.f}, dark},
        {{-foot, 0.f}, dark},
        {{-foot + 0.06f, 0.08f}, color},
        {{-top - 0.05f, 0.3f}, color},
        {{-top, height}, color},
        {{top, height}, color},
        {{top + 0.05f, 0.3f}, color},
        {{foot - 0.06f, 0.08f}, dark},
        {{foot, 0.f}, dark},
        {{foot, -1.f}, dark},
    };
}

std::vector<ProfilePoint> Extrude::GuardRailProfile(float height)
{
    const Vec4 steel(0.74f, 0.76f, 0.78f, 1.f), sill(0.55f, 0.55f, 0.52f, 1.f);
    // h must be above 0.6 to keep the band's lower edge, h - 0.3, over the sill's top at 0.3. With
    // 0.75 the band runs from 0.45 to 0.75.
    const float h = height;
    return {
        {{-0.15f, -1.f}, sill},
        {{-0.15f, 0.25f}, sill},
        {{-0.08f, 0.3f}, sill, sill, 0.f, true},  // gap between sill and band
        {{-0.1f, h - 0.3f}, steel},
        {{-0.16f, h - 0.22f}, steel},
        {{-0.1f, h - 0.15f}, steel},
        {{-0.16f, h - 0.08f}, steel},
        {{-0.1f, h}, steel},
        {{0.1f, h}, steel},
        {{0.1f, h - 0.3f}, steel, steel, 0.f, true},
        {{0.08f, 0.3f}, sill},
        {{0.15f, 0.25f}, sill},
        {{0.15f, -1.f}, sill},
    };
}

}  // namespace wl
