/*
 * Turns a few silhouette numbers into two meshes, a painted shell and the trim that goes on it.
 * Height and width curves along the length give cross-sections at set stations, and neighbouring
 * sections are joined by faces turned away from a point inside the body. Cabin runs in both
 * passes, giving the roof to the shell and the glass to the trim, so the two meshes only fit when
 * built from the same shape. The builder's colour is shared state, saved on entry and put back on
 * exit.
 */
#include "platform/render/mesh/CarBody.h"

#include <array>
#include <cmath>
#include <vector>

namespace wl {

namespace {

// Smoothstep: 0 up to e0, 1 from e1 on, level at both ends so the curves built on it join without
// a crease. e0 and e1 must differ, as their difference is the divisor.
float Smooth(float e0, float e1, float x)
{
    const float t = math::Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.f - 2.f * t);
}

float Z(const CarBodyShape& s, float f) { return (f - 0.5f) * s.length; }

// Bottom of the body: raised under the bumpers.
float BottomAt(const CarBodyShape& s, float f)
{
    // The two lifts never overlap: from 0.08 to 0.9 both are 0. With a clearance of 0.16 the
    // bottom edge is at 0.28 at the tail and 0.32 at the nose.
    const float lift = 0.12f * (1.f - Smooth(0.f, 0.08f, f)) + 0.16f * Smooth(0.9f, 1.f, f);
    return s.groundClearance + lift;
}

}  // namespace

namespace {

// Outward quad with top-down texture coordinates.
void BodyQuad(MeshBuilder& out, const CarBodyShape& s, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside)
{
    auto uvOf = [&](Vec3 p) { return Vec2(p.x / s.width + 0.5f, p.z / s.length + 0.5f); };
    Vec3 n = glm::cross(b - a, c - a) + glm::cross(c - a, d - a);
    // Swapping the two corners beside a reverses the winding. The texture coordinates are worked
    // out afterwards from the positions, so each corner keeps its own.
    if (glm::dot(n, (a + b + c + d) * 0.25f - inside) < 0.f) std::swap(b, d);
    out.AddFlatQuad(a, b, c, d, uvOf(a), uvOf(b), uvOf(c), uvOf(d));
}

// The greenhouse: rear window, roof and windscreen lofted from the boot to the
// bonnet. With roofOnly the roof panel alone (paint); otherwise everything but it (glass).
void Cabin(MeshBuilder& out, const CarBodyShape& s, bool roofOnly, Vec4 glass)
{
    const float wt = 0.5f * s.width * s.cabinTopWidth;
    auto cabinSection = [&](float f, bool collapsed) {
        const float hw = CarBody::HalfWidthAt(s, f) * 0.93f, yb = CarBody::TopAt(s, f) - 0.03f;
        // A collapsed section has its points at the two base corners only, which brings the rear
        // window and the windscreen down to a line. Otherwise c cuts the roof's edges by 0.07.
        const float yt = collapsed ? yb : s.height, top = collapsed ? hw : wt, c = collapsed ? 0.f : 0.07f;
        std::array<Vec3, 6> p = {Vec3(-hw, yb, 0),            Vec3(-top, yt - c, 0), Vec3(-top + c * 1.5f, yt, 0),
                                 Vec3(top - c * 1.5f, yt, 0), Vec3(top, yt - c, 0),  Vec3(hw, yb, 0)};
        for (Vec3& q : p) q.z = Z(s, f);
        return p;
    };
    const std::array<float, 4> cf = {s.cabinRearBase, s.cabinRoofRear, s.cabinRoofFront, s.cabinFrontBase};
    for (int seg = 0; seg < 3; ++seg) {
        const auto a = cabinSection(cf[seg], seg == 0);
        const auto b = cabinSection(cf[seg + 1], seg == 2);
        const float fm = 0.5f * (cf[seg] + cf[seg + 1]);
        // The 0.05 matters: by default the middle of each screen is at 1.025, while the plain
        // average of 0.80 and 1.28 is 1.04, above the glass, and would turn the screens inwards.
        // Lowered to 0.99, the point is inside.
        const Vec3 inside(0.f, 0.5f * (CarBody::TopAt(s, fm) + s.height) - 0.05f, Z(s, fm));
        for (int e = 0; e < 5; ++e) {
            const bool roofPanel = seg == 1 && e >= 1 && e <= 3;
            if (roofPanel != roofOnly) continue;
            out.color = roofPanel ? Vec4(1.f) : glass;
            // Next to a collapsed section, four of the five edges have no length there, so those
            // faces are triangles.
            const bool aLine = glm::distance(a[e], a[e + 1]) < 1e-4f, bLine = glm::distance(b[e], b[e + 1]) < 1e-4f;
            if (aLine && bLine) continue;
            if (aLine)
                out.AddOutwardTriangle(a[e], b[e], b[e + 1], inside);
            else if (bLine)
                out.AddOutwardTriangle(a[e], b[e], a[e + 1], inside);
            else
                BodyQuad(out, s, a[e], b[e], b[e + 1], a[e + 1], inside);
        }
    }
}

}  // namespace

float CarBody::TopAt(const CarBodyShape& s, float f)
{
    // Tail rises to the boot, flat to the windscreen, then the bonnet drops to the nose.
    const float rear = s.tailHeight + (s.beltHeight - s.tailHeight) * Smooth(0.f, 0.14f, f);
    // The bonnet starts to drop at the windscreen's base; by default f = 0.88 is halfway down, at
    // 0.73. The two halves meet at f = 0.5 without a step as long as cabinFrontBase is at least
    // 0.5.
    const float front = s.beltHeight + (s.noseHeight - s.beltHeight) * Smooth(s.cabinFrontBase, 1.f, f);
    return f < 0.5f ? rear : front;
}

float CarBody::HalfWidthAt(const CarBodyShape& s, float f)
{
    const float tail = 1.f - s.tailTaper * (1.f - Smooth(0.f, 0.16f, f));
    const float nose = 1.f - s.noseTaper * Smooth(0.82f, 1.f, f);
    // The tapers work on separate stretches, so the smaller factor is the one in force. By default
    // the half-width is 0.828 at the tail, 0.92 along the middle and 0.7912 at the nose.
    return 0.5f * s.width * std::min(tail, nose);
}

CarLayout CarBody::Layout(const CarBodyShape& s)
{
    CarLayout l{};
    // By default x is 0.8212, so the tyre's outer side is at 0.9512, about 3 cm outside the flank
    // at 0.92. The centre is one radius up, so the wheels touch y = 0.
    const float x = 0.5f * s.width - s.wheelWidth * 0.38f;
    const float zf = Z(s, s.frontAxle), zr = Z(s, s.rearAxle), y = s.wheelRadius;
    l.wheelFL = {-x, y, zf};
    l.wheelFR = {x, y, zf};
    l.wheelRL = {-x, y, zr};
    l.wheelRR = {x, y, zr};
    l.wheelRadius = s.wheelRadius;
    l.wheelWidth = s.wheelWidth;
    l.spoilerMount = {0.f, TopAt(s, 0.05f), Z(s, 0.05f)};
    l.rearZ = Z(s, 0.f);
    l.frontZ = Z(s, 1.f);
    l.bodyWidth = s.width;
    return l;
}

void CarBody::Build(MeshBuilder& out, const CarBodyShape& s)
{
    const Vec4 body(1.f);
    const Vec4 saved = out.color;
    auto quad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside) { BodyQuad(out, s, a, b, c, d, inside); };

    // Lower body: a loft of eight-sided sections from tail to nose.
    const std::vector<float> stations = {0.f,  0.02f, 0.06f, 0.12f, 0.2f,  0.3f,  0.42f, 0.55f,
                                         0.66f, 0.76f, 0.84f, 0.9f,  0.95f, 0.985f, 1.f};
    // The points go from the lower left bevel up the left side, over the top and down the right.
    // Edge e starts at point e, and the trim faces are picked by that number, so the order must
    // stay.
    auto section = [&](float f) {
        const float hw = HalfWidthAt(s, f), yb = BottomAt(s, f), yt = TopAt(s, f);
        const float bev = 0.07f, sh = std::min(0.10f, (yt - yb) * 0.3f);
        std::array<Vec3, 8> p = {Vec3(-hw + bev, yb, 0), Vec3(-hw, yb + bev, 0), Vec3(-hw, yt - sh, 0),
                                 Vec3(-hw + sh * 1.4f, yt, 0), Vec3(hw - sh * 1.4f, yt, 0), Vec3(hw, yt - sh, 0),
                                 Vec3(hw, yb + bev, 0), Vec3(hw - bev, yb, 0)};
        for (Vec3& q : p) q.z = Z(s, f);
        return p;
    };
    // Faces 0 (lower left bevel), 6 (lower right bevel) and 7 (floor) are trim.
    for (size_t i = 0; i + 1 < stations.size(); ++i) {
        const auto a = section(stations[i]), b = section(stations[i + 1]);
        const float fm = 0.5f * (stations[i] + stations[i + 1]);
        const Vec3 inside(0.f, 0.5f * (BottomAt(s, fm) + TopAt(s, fm)), Z(s, fm));
        for (int e = 0; e < 8; ++e) {
            const int e2 = (e + 1) % 8;
            out.color = (e == 0 || e == 6 || e == 7) ? s.trimColor : body;
            quad(a[e], b[e], b[e2], a[e2], inside);
        }
    }
    // Bumper faces at both ends.
    for (float f : {0.f, 1.f}) {
        const auto p = section(f);
        // The inside point is moved 5% of the length into the body; on the end plane itself the
        // facing test would give 0 and decide nothing.
        const float fm = f == 0.f ? 0.05f : 0.95f;
        const Vec3 inside(0.f, 0.5f * (BottomAt(s, f) + TopAt(s, f)), Z(s, fm));
        out.color = body;
        // Fanned from the middle of the bottom edge, mapped like the rest of the shell.
        const Vec3 hub = (p[0] + p[7]) * 0.5f;
        // Seven triangles are enough: the hub lies on the edge between p[7] and p[0], so an eighth
        // would have no area.
        for (int e = 0; e < 7; ++e) {
            Vec3 a = hub, b = p[e], c = p[e + 1];
            if (glm::dot(glm::cross(b - a, c - a), a - inside) < 0.f) std::swap(b, c);
            auto uv = [&](Vec3 q) { return Vec2(q.x / s.width + 0.5f, q.z / s.length + 0.5f); };
            out.AddFlatTriangle(a, b, c, uv(a), uv(b), uv(c));
        }
    }
    Cabin(out, s, true, s.glassColor);

    out.color = saved;
}

void CarBody::BuildTrim(MeshBuilder& out, const CarBodyShape& s)
{
    const Vec4 saved = out.color;
    Cabin(out, s, false, s.glassColor);
    // Dark pillars between the side windows and the screens.
    out.color = s.trimColor;
    const float wt = 0.5f * s.width * s.cabinTopWidth;
    for (float side : {-1.f, 1.f})
        for (float f : {s.cabinRoofRear, s.cabinRoofFront}) {
            const float yb = TopAt(s, f), z = Z(s, f);
            const float hwb = HalfWidthAt(s, f) * 0.93f;
            // Half a centimetre outside the glass, so the two surfaces don't compete for the same
            // depth. The top stops 0.07 below the roof, where the roof's cut edge begins.
            const Vec3 lo(side * (hwb + 0.005f), yb, z), hi(side * (wt + 0.005f), s.height - 0.07f, z);
            const Vec3 d(0.f, 0.f, 0.09f);
            const Vec3 inside(0.f, 0.5f * (yb + s.height), z);
            BodyQuad(out, s, lo - d, hi - d, hi + d, lo + d, inside);
        }

    // Lights, grille and plate, just proud of the bumpers.
    const float zf = Z(s, 1.f), zr = Z(s, 0.f);
    const float yNose = TopAt(s, 1.f), yTail = TopAt(s, 0.f);
    const float hwN = HalfWidthAt(s, 1.f), hwT = HalfWidthAt(s, 0.f);
    out.color = s.headlightColor;
    for (float side : {-1.f, 1.f})
        out.AddChamferBox(Vec3(side * hwN * 0.66f, yNose - 0.11f, zf - 0.01f), Vec3(hwN * 0.5f, 0.1f, 0.06f), 0.02f);
    out.color = s.trimColor;
    out.AddChamferBox(Vec3(0.f, BottomAt(s, 1.f) + 0.14f, zf - 0.005f), Vec3(hwN * 1.0f, 0.14f, 0.05f), 0.02f);
    out.color = s.taillightColor;
    for (float side : {-1.f, 1.f})
        out.AddChamferBox(Vec3(side * hwT * 0.66f, yTail - 0.1f, zr + 0.01f), Vec3(hwT * 0.55f, 0.09f, 0.06f), 0.02f);
    out.color = Vec4(0.9f, 0.9f, 0.85f, 1.f);
    out.AddBox(Vec3(0.f, yTail - 0.24f, zr - 0.005f), Vec3(0.5f, 0.11f, 0.03f));

    // Dark wheel arches on the flanks, behind the wheels.
    out.color = Vec4(0.04f, 0.04f, 0.045f, 1.f);
    const CarLayout layout = Layout(s);
    for (const Vec3& w : {layout.wheelFL, layout.wheelFR, layout.wheelRL, layout.wheelRR}) {
        const float f = w.z / s.length + 0.5f;
        const float x = (w.x < 0.f ? -1.f : 1.f) * (HalfWidthAt(s, f) + 0.004f);
        const float r = s.wheelRadius * 1.16f, yb = BottomAt(s, f);
        std::vector<Vec3> arch = {Vec3(x, yb, w.z + r)};
        for (int i = 0; i <= 12; ++i) {
            const float a = math::Pi * static_cast<float>(i) / 12.f;
            // Keeps the arch from dipping under the body's bottom edge when that is higher than
            // the axle. By default the crown is at 0.34 + 0.3944 = 0.7344.
            const float y = std::max(w.y + std::sin(a) * r, yb);
            arch.push_back(Vec3(x, y, w.z + std::cos(a) * r));
        }
        arch.push_back(Vec3(x, yb, w.z - r));
        out.AddConvexPolygon(arch, Vec3(0.f, w.y, w.z));
    }
    out.color = saved;
}

std::shared_ptr<Mesh> CarBody::BuildTrim(const CarBodyShape& shape)
{
    MeshBuilder b;
    BuildTrim(b, shape);
    return b.Build("CarTrim");
}

std::shared_ptr<Mesh> CarBody::Build(const CarBodyShape& shape)
{
    MeshBuilder b;
    Build(b, shape);
    return b.Build("CarBody");
}

}  // namespace wl
