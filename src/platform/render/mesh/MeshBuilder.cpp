/*
 * Turns boxes, bevelled boxes, wedges and surfaces of revolution into vertices and triangle
 * indices. Larger shapes are broken into flat faces or, when round, into lathe strips, and these
 * end in AddVertex, which applies the current transform and colour as it stores the vertex. Both
 * must therefore be set before a shape is added. Corner order decides a flat face's normal as well
 * as its winding, so the outward helpers correct the facing by reordering corners against a point
 * inside the solid.
 */
#include "platform/render/mesh/MeshBuilder.h"

#include <array>

namespace wl {

// The rotation acts first, about the local origin, and the translation then moves the result; with
// the factors swapped the position would be swung round too.
Mat4 Pose(Vec3 position, Quat rotation) { return glm::translate(Mat4(1.f), position) * glm::mat4_cast(rotation); }

uint32_t MeshBuilder::AddVertex(Vec3 position, Vec3 normal, Vec2 uv)
{
    vertices_.push_back({Point(position), Normal(normal), uv, color});
    return static_cast<uint32_t>(vertices_.size() - 1);
}

void MeshBuilder::AddFlatTriangle(Vec3 a, Vec3 b, Vec3 c, Vec2 ua, Vec2 ub, Vec2 uc)
{
    // Worked out before the transform, which AddVertex applies later: a (0,0,0), b (0,0,1), c
    // (1,0,1) give (0,1,0). The corners are not shared with neighbouring faces, so edges stay
    // hard.
    const Vec3 n = math::Normalized(glm::cross(b - a, c - a));
    const uint32_t i = AddVertex(a, n, ua);
    AddVertex(b, n, ub);
    AddVertex(c, n, uc);
    AddTriangle(i, i + 1, i + 2);
}

void MeshBuilder::AddFlatQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 ua, Vec2 ub, Vec2 uc, Vec2 ud)
{
    // The sum weighs the two triangles by area, so a slightly bent quad gets an average normal and
    // one with a collapsed triangle still gets a usable one.
    Vec3 n = glm::cross(b - a, c - a) + glm::cross(c - a, d - a);
    n = math::Normalized(n);
    const uint32_t i = AddVertex(a, n, ua);
    AddVertex(b, n, ub);
    AddVertex(c, n, uc);
    AddVertex(d, n, ud);
    AddTriangle(i, i + 1, i + 2);
    AddTriangle(i, i + 2, i + 3);
}

void MeshBuilder::AddOutwardTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 inside)
{
    const Vec3 n = glm::cross(b - a, c - a);
    // A negative dot means the normal points towards `inside`; swapping two corners reverses both
    // the winding and the normal AddFlatTriangle will compute.
    if (glm::dot(n, (a + b + c) / 3.f - inside) < 0.f) std::swap(b, c);
    AddFlatTriangle(a, b, c);
}

void MeshBuilder::AddOutwardQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside)
{
    const Vec3 n = glm::cross(b - a, c - a) + glm::cross(c - a, d - a);
    if (glm::dot(n, (a + b + c + d) / 4.f - inside) < 0.f) {
        // Going round the other way from a keeps the a-c diagonal, and the reordered coordinates
        // leave each corner its default uv: b still has (0,1) and d has (1,0).
        AddFlatQuad(a, d, c, b, {0, 0}, {1, 0}, {1, 1}, {0, 1});
        return;
    }
    AddFlatQuad(a, b, c, d);
}

void MeshBuilder::AddConvexPolygon(const std::vector<Vec3>& points, Vec3 inside)
{
    if (points.size() < 3) return;
    Vec3 n(0.f);
    for (size_t i = 1; i + 1 < points.size(); ++i) n += glm::cross(points[i] - points[0], points[i + 1] - points[0]);
    Vec3 centroid(0.f);
    for (const Vec3& p : points) centroid += p / static_cast<float>(points.size());
    const bool flip = glm::dot(n, centroid - inside) < 0.f;
    n = math::Normalized(flip ? -n : n);
    const uint32_t base = static_cast<uint32_t>(vertices_.size());
    for (const Vec3& p : points) AddVertex(p, n, Vec2(p.x, p.z));
    // Only the index order depends on `flip`; the vertices went in as given, so point i is base +
    // i. Five points make three triangles.
    for (uint32_t i = 1; i + 1 < points.size(); ++i) {
        if (flip)
            AddTriangle(base, base + i + 1, base + i);
        else
            AddTriangle(base, base + i, base + i + 1);
    }
}

void MeshBuilder::AddBox(Vec3 c, Vec3 size)
{
    const Vec3 h = size * 0.5f;
    // For each face: normal, up and right as seen from outside (right = up x -normal).
    struct Face {
        Vec3 n, up;
        float w, hgt;
    };
    const std::array<Face, 6> faces = {{
        {{1, 0, 0}, {0, 1, 0}, size.z, size.y},
        {{-1, 0, 0}, {0, 1, 0}, size.z, size.y},
        {{0, 0, 1}, {0, 1, 0}, size.x, size.y},
        {{0, 0, -1}, {0, 1, 0}, size.x, size.y},
        {{0, 1, 0}, {0, 0, 1}, size.x, size.z},
        {{0, -1, 0}, {0, 0, 1}, size.x, size.z},
    }};
    for (const Face& f : faces) {
        const Vec3 right = glm::cross(f.up, -f.n);
        // The dot picks the half-size along the face's own axis: size (2,4,6) with normal (0,-1,0)
        // gives 2, which puts the face centre 2 below c.
        const Vec3 centre = c + f.n * glm::dot(glm::abs(f.n), h);
        const Vec3 r = right * (f.w * 0.5f), u = f.up * (f.hgt * 0.5f);
        AddFlatQuad(centre - r - u, centre - r + u, centre + r + u, centre + r - u, {0, 0}, {0, f.hgt},
                    {f.w, f.hgt}, {f.w, 0});
    }
}

void MeshBuilder::AddChamferBox(Vec3 c, Vec3 size, float chamfer)
{
    const Vec3 h = size * 0.5f;
    // Capped at 95% of the smallest half-size so that the main faces keep some area: a chamfer of
    // 0.3 on a box 0.4 high becomes 0.19.
    const float k = std::min({chamfer, h.x * 0.95f, h.y * 0.95f, h.z * 0.95f});
    if (k <= 0.f) {
        AddBox(c, size);
        return;
    }
    const Vec3 in = h - Vec3(k);
    // Point on the chamfered surface: sx, sy, sz pick the corner; `pushed` says which
    // axis reaches the full half-size.
    auto P = [&](float sx, float sy, float sz, int pushed) {
        Vec3 p(sx * in.x, sy * in.y, sz * in.z);
        // With half-sizes of 1 and a bevel of 0.2, corner (1,1,1) pushed along axis 0 is (1, 0.8,
        // 0.8).
        p[pushed] = (pushed == 0 ? sx : pushed == 1 ? sy : sz) * h[pushed];
        return c + p;
    };
    // Six main faces.
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-1.f, 1.f}) {
            const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
            std::array<Vec3, 4> q;
            // The signs walk round the face; an order that jumped across it would give a
            // self-crossing quad.
            const float signs[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
            for (int i = 0; i < 4; ++i) {
                Vec3 sv(0.f);
                sv[axis] = s;
                sv[a1] = signs[i][0];
                sv[a2] = signs[i][1];
                q[i] = P(sv.x, sv.y, sv.z, axis);
            }
            AddOutwardQuad(q[0], q[1], q[2], q[3], c);
        }
    // Twelve edge bevels.
    for (int axis = 0; axis < 3; ++axis) {
        const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
        for (float s1 : {-1.f, 1.f})
            for (float s2 : {-1.f, 1.f}) {
                Vec3 lo(0.f), hi(0.f);
                lo[axis] = -1.f;
                hi[axis] = 1.f;
                lo[a1] = hi[a1] = s1;
                lo[a2] = hi[a2] = s2;
                // Two points lie on the face across a1 and two on the face across a2, at the same
                // positions as those faces' corners, so the bevel closes the gap exactly.
                AddOutwardQuad(P(lo.x, lo.y, lo.z, a1), P(hi.x, hi.y, hi.z, a1), P(hi.x, hi.y, hi.z, a2),
                               P(lo.x, lo.y, lo.z, a2), c);
            }
    }
    // Eight corners.
    for (float sx : {-1.f, 1.f})
        for (float sy : {-1.f, 1.f})
            for (float sz : {-1.f, 1.f})
                AddOutwardTriangle(P(sx, sy, sz, 0), P(sx, sy, sz, 1), P(sx, sy, sz, 2), c);
}

void MeshBuilder::AddLathe(Vec3 base, Vec3 axis, const std::vector<Vec2>& profile, int segments, bool smoothProfile,
                           float startAngleDeg)
{
    if (profile.size() < 2 || segments < 3) return;
    axis = math::Normalized(axis);
    // The helper must not be parallel to the axis or the cross product vanishes, so a nearly
    // vertical axis uses Right instead of Up.
    const Vec3 helper = std::fabs(axis.y) < 0.9f ? math::Up : math::Right;
    const Vec3 e1 = math::Normalized(glm::cross(helper, axis));
    const Vec3 e2 = glm::cross(axis, e1);
    const float start = glm::radians(startAngleDeg);
    auto radial = [&](int i) {
        const float a = start + 2.f * math::Pi * static_cast<float>(i) / static_cast<float>(segments);
        return e1 * std::cos(a) + e2 * std::sin(a);
    };
    // 2-D normal of each profile segment (pointing away from the axis for a
    // profile that runs towards +axis).
    std::vector<Vec2> segNormal(profile.size() - 1);
    for (size_t j = 0; j + 1 < profile.size(); ++j) {
        const Vec2 d = profile[j + 1] - profile[j];
        // A profile going straight up, d = (0,1), gives (1,0), away from the axis. Repeated points
        // have no direction and take (1,0) rather than a division by zero.
        segNormal[j] = glm::length(d) > 1e-6f ? glm::normalize(Vec2(d.y, -d.x)) : Vec2(1, 0);
    }
    for (size_t j = 0; j + 1 < profile.size(); ++j) {
        const Vec2 p0 = profile[j], p1 = profile[j + 1];
        Vec2 n0 = segNormal[j], n1 = segNormal[j];
        if (smoothProfile) {
            // Neighbouring segments share the averaged normal at their common point, which hides
            // the edge there. The profile's first and last points keep their own segment's normal.
            if (j > 0) n0 = glm::normalize(segNormal[j - 1] + segNormal[j]);
            if (j + 2 < profile.size()) n1 = glm::normalize(segNormal[j] + segNormal[j + 1]);
        }
        // Every strip gets its own 2 * (segments + 1) vertices, because a faceted profile needs
        // two normals at the same point.
        const uint32_t first = static_cast<uint32_t>(vertices_.size());
        for (int i = 0; i <= segments; ++i) {
            // The last column wraps to the angle of the first, so the seam closes exactly, yet it
            // is a separate vertex because its u is 1 instead of 0.
            const Vec3 r = radial(i % segments);
            const float u = static_cast<float>(i) / static_cast<float>(segments);
            AddVertex(base + r * p0.x + axis * p0.y, r * n0.x + axis * n0.y, Vec2(u, static_cast<float>(j)));
            AddVertex(base + r * p1.x + axis * p1.y, r * n1.x + axis * n1.y, Vec2(u, static_cast<float>(j + 1)));
        }
        for (int i = 0; i < segments; ++i) {
            const uint32_t a = first + 2 * i, b = a + 1, c2 = a + 2, d = a + 3;
            // Keep the winding outward whichever way the profile runs; judge by the
            // whole quad, since at a pole one of its triangles is degenerate.
            const Vec3 pa = vertices_[a].position, pb = vertices_[b].position, pc = vertices_[c2].position,
                       pd = vertices_[d].position;
            // Positions and normals are read back after the transform, so the facing test holds in
            // the space the mesh is stored in, even for a mirroring transform.
            const Vec3 outward = vertices_[a].normal + vertices_[d].normal;
            const Vec3 n = glm::cross(pb - pa, pd - pa) + glm::cross(pd - pa, pc - pa);
            const bool flip = glm::dot(n, outward) < 0.f;
            // At a pole (radius 0) one triangle of the quad has no area: leave it out.
            if (p1.x > 1e-6f) flip ? AddTriangle(a, d, b) : AddTriangle(a, b, d);
            // This triangle has two corners on the p0 ring, so p0's radius decides; the one before
            // it has two on the p1 ring.
            if (p0.x > 1e-6f) flip ? AddTriangle(a, c2, d) : AddTriangle(a, d, c2);
        }
    }
}

void MeshBuilder::AddCylinder(Vec3 base, Vec3 axis, float radius, float height, int segments)
{
    // The profile runs out along the base, up the side and back in to the axis; its faceted
    // normals keep the rims sharp.
    AddLathe(base, axis, {{0.f, 0.f}, {radius, 0.f}, {radius, height}, {0.f, height}}, segments);
}

void MeshBuilder::AddSphere(Vec3 c, float radius, int segments, int rings)
{
    std::vector<Vec2> profile;
    for (int i = 0; i <= rings; ++i) {
        const float a = math::Pi * static_cast<float>(i) / static_cast<float>(rings);
        // The sine of pi is not exactly 0 in floating point, so the pole radius is set by hand for
        // AddLathe to recognise it and drop the empty triangles.
        const bool pole = i == 0 || i == rings;
        profile.push_back({pole ? 0.f : radius * std::sin(a), -radius * std::cos(a)});
    }
    AddLathe(c, math::Up, profile, segments, true);
}

void MeshBuilder::AddWedge(Vec3 c, Vec3 size)
{
    const Vec3 h = size * 0.5f;
    const Vec3 bl(-h.x, -h.y, -h.z), br(h.x, -h.y, -h.z), fl(-h.x, -h.y, h.z), fr(h.x, -h.y, h.z);
    const Vec3 tl(-h.x, h.y, h.z), tr(h.x, h.y, h.z);
    // The box centre lies exactly on the slope and could not tell its two sides apart, so the
    // reference point is moved down and towards the tall end.
    const Vec3 inside = Vec3(0.f, -h.y * 0.5f, h.z * 0.3f);
    auto at = [&](Vec3 p) { return c + p; };
    AddOutwardQuad(at(bl), at(br), at(tr), at(tl), at(inside));  // slope
    AddOutwardQuad(at(fl), at(fr), at(tr), at(tl), at(inside));  // back wall
    AddOutwardQuad(at(bl), at(br), at(fr), at(fl), at(inside));  // bottom
    AddOutwardTriangle(at(bl), at(fl), at(tl), at(inside));
    AddOutwardTriangle(at(br), at(fr), at(tr), at(inside));
}

void MeshBuilder::Append(const MeshBuilder& other)
{
    const uint32_t base = static_cast<uint32_t>(vertices_.size());
    // The other builder's vertices already carry its own transform, and this one comes on top.
    // They keep their colours; `color` is not applied.
    for (const Vertex& v : other.vertices_) vertices_.push_back({Point(v.position), Normal(v.normal), v.uv, v.color});
    for (uint32_t i : other.indices_) indices_.push_back(base + i);
}

std::shared_ptr<Mesh> MeshBuilder::Build(std::string name) const
{
    // The builder is left unchanged, so more shapes can be added and another mesh built.
    return std::make_shared<Mesh>(vertices_, indices_, std::move(name));
}

}  // namespace wl
