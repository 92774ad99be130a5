/*
 * Builds bolt-on car parts from boxes, lathes and quads, with kits and spoilers placed by the
 * layout and width curve of the body they are fitted to. Each call fills its own MeshBuilder,
 * setting a colour before the shapes it applies to and changing the transform only for turned
 * pieces, then putting it back. Kits and spoilers have their texture coordinates replaced at the
 * end; wheels and the glow card keep the ones they were built with.
 */
#include "platform/render/mesh/CarParts.h"

#include <algorithm>
#include <cmath>

namespace wl {

namespace {

const Vec4 kBody(1.f);
const Vec4 kCarbon(0.08f, 0.08f, 0.09f, 1.f);
const Vec4 kRubber(0.07f, 0.07f, 0.075f, 1.f);

float Z(const CarBodyShape& s, float f) { return (f - 0.5f) * s.length; }

// The body's top-down texture mapping, so a painted part continues the body's paint.
std::shared_ptr<Mesh> PaintMapped(const MeshBuilder& b, const CarBodyShape& s, std::string name)
{
    auto mesh = b.Build(std::move(name));
    // Uses the finished positions, after the pieces were turned and moved. A part that reaches
    // past the nose gets v above 1: by default the sport splitter ends at z = 2.29, where v is
    // about 1.045.
    for (Vertex& v : mesh->vertices) v.uv = Vec2(v.position.x / s.width + 0.5f, v.position.z / s.length + 0.5f);
    mesh->MarkChanged();
    return mesh;
}

}  // namespace

std::shared_ptr<Mesh> CarParts::BodyKit(int style, const CarBodyShape& s)
{
    MeshBuilder b;
    // Out-of-range styles become the nearest design, -1 giving 0 and 7 giving 2, so the switch
    // below finds a case.
    style = std::clamp(style, 0, kStyles - 1);
    const CarLayout l = CarBody::Layout(s);
    // The skirts fill the space between the wheels, stopping 1.2 radii from each axle: by default
    // from -0.852 to 0.852, so 1.704 long. The front axle must be far enough ahead of the rear one
    // to keep that length positive.
    const float skirtStart = l.wheelRL.z + s.wheelRadius * 1.2f, skirtEnd = l.wheelFL.z - s.wheelRadius * 1.2f;
    const float skirtLen = skirtEnd - skirtStart, skirtMid = 0.5f * (skirtStart + skirtEnd);
    const float hw = 0.5f * s.width, y0 = s.groundClearance;
    const float noseZ = Z(s, 1.f), tailZ = Z(s, 0.f);
    const float hwNose = CarBody::HalfWidthAt(s, 0.97f), hwTail = CarBody::HalfWidthAt(s, 0.03f);
    switch (style) {
    case 0:
        b.color = kBody;
        for (float side : {-1.f, 1.f})
            b.AddChamferBox(Vec3(side * (hw + 0.01f), y0 + 0.06f, skirtMid), Vec3(0.06f, 0.12f, skirtLen), 0.02f);
        b.color = kCarbon;
        b.AddChamferBox(Vec3(0.f, y0 + 0.1f, noseZ - 0.04f), Vec3(hwNose * 1.7f, 0.05f, 0.14f), 0.015f);
        break;
    case 1:
        b.color = kCarbon;
        for (float side : {-1.f, 1.f})
            b.AddChamferBox(Vec3(side * (hw + 0.03f), y0 + 0.04f, skirtMid), Vec3(0.1f, 0.16f, skirtLen + 0.1f), 0.03f);
        // Splitter reaching past the nose, and the diffuser's fins under the tail.
        b.AddChamferBox(Vec3(0.f, y0 + 0.06f, noseZ + 0.02f), Vec3(hwNose * 2.05f, 0.04f, 0.34f), 0.012f);
        b.AddBox(Vec3(0.f, y0 + 0.1f, tailZ + 0.12f), Vec3(hwTail * 1.6f, 0.03f, 0.3f));
        // Five fins, the outer two 0.64 of hwTail from the middle, under a plate that reaches 0.8.
        // Their tops overlap the plate, so no gap shows.
        for (int i = -2; i <= 2; ++i)
            b.AddBox(Vec3(static_cast<float>(i) * hwTail * 0.32f, y0 + 0.06f, tailZ + 0.14f), Vec3(0.03f, 0.08f, 0.26f));
        b.color = kBody;
        for (float side : {-1.f, 1.f})
            b.AddChamferBox(Vec3(side * hwNose * 0.62f, y0 + 0.13f, noseZ - 0.02f), Vec3(0.32f, 0.1f, 0.2f), 0.03f);
        break;
    case 2:
        b.color = kBody;
        for (const Vec3& w : {l.wheelFL, l.wheelFR, l.wheelRL, l.wheelRR}) {
            const float side = w.x < 0.f ? -1.f : 1.f;
            const float f = w.z / s.length + 0.5f;
            const float x = side * (CarBody::HalfWidthAt(s, f) + 0.035f);
            // Flare: an arch of chamfered blocks over the wheel.
            for (int i = 0; i < 7; ++i) {
                // The blocks stand from 14.4 to 165.6 degrees, 25.2 apart. On the default arch
                // radius of 0.408 that is about 0.18 m, less than a block's length of 0.2, so they
                // overlap into one flare.
                const float a = math::Pi * (0.08f + 0.84f * static_cast<float>(i) / 6.f);
                const Vec3 c(x, w.y + std::sin(a) * s.wheelRadius * 1.2f, w.z + std::cos(a) * s.wheelRadius * 1.2f);
                const Mat4 saved = b.transform();
                // Turns each block to follow the arch: not at all at the top, where a is 90
                // degrees, and by 75.6 degrees at the first block.
                b.SetTransform(Pose(c, math::AngleAxis(90.f - glm::degrees(a), math::Right)));
                b.AddChamferBox(Vec3(0.f), Vec3(0.1f, 0.1f, 0.2f), 0.03f);
                b.SetTransform(saved);
            }
        }
        b.AddChamferBox(Vec3(0.f, y0 + 0.14f, noseZ + 0.03f), Vec3(hwNose * 2.1f, 0.24f, 0.2f), 0.06f);
        b.AddChamferBox(Vec3(0.f, y0 + 0.16f, tailZ - 0.03f), Vec3(hwTail * 2.1f, 0.26f, 0.18f), 0.06f);
        b.color = kCarbon;
        b.AddBox(Vec3(0.f, y0 + 0.04f, noseZ + 0.08f), Vec3(hwNose * 1.9f, 0.03f, 0.16f));
        for (float side : {-1.f, 1.f})
            b.AddChamferBox(Vec3(side * (hw + 0.04f), y0 + 0.05f, skirtMid), Vec3(0.1f, 0.12f, skirtLen), 0.03f);
        break;
    }
    return PaintMapped(b, s, "BodyKit" + std::to_string(style));
}

std::shared_ptr<Mesh> CarParts::Spoiler(int style, const CarBodyShape& s)
{
    MeshBuilder b;
    style = std::clamp(style, 0, kStyles - 1);
    const CarLayout l = CarBody::Layout(s);
    const Vec3 m = l.spoilerMount;
    // Taken at 0.05, the same fraction as the spoiler mount, so the widths below suit the boot at
    // that spot.
    const float hw = CarBody::HalfWidthAt(s, 0.05f);
    switch (style) {
    case 0: {
        // Ducktail: a wedge along the boot lid's rear edge, high at the back.
        b.color = kBody;
        const Mat4 saved = b.transform();
        b.SetTransform(Pose(Vec3(0.f, m.y + 0.04f, m.z + 0.05f), math::AngleAxis(180.f, math::Up)));
        b.AddWedge(Vec3(0.f), Vec3(hw * 1.8f, 0.08f, 0.34f));
        b.SetTransform(saved);
        break;
    }
    case 1: {
        b.color = kBody;
        const float y = m.y + 0.2f;
        for (float side : {-1.f, 1.f}) b.AddBox(Vec3(side * hw * 0.55f, m.y + 0.1f, m.z + 0.1f), Vec3(0.05f, 0.2f, 0.1f));
        const Mat4 saved = b.transform();
        b.SetTransform(Pose(Vec3(0.f, y, m.z + 0.08f), math::AngleAxis(-8.f, math::Right)));
        b.AddChamferBox(Vec3(0.f), Vec3(hw * 1.75f, 0.045f, 0.3f), 0.015f);
        b.SetTransform(saved);
        break;
    }
    case 2: {
        b.color = kCarbon;
        const float y = m.y + 0.4f;
        for (float side : {-1.f, 1.f}) {
            const Mat4 saved = b.transform();
            b.SetTransform(Pose(Vec3(side * hw * 0.45f, m.y + 0.2f, m.z + 0.02f), math::AngleAxis(-12.f, math::Right)));
            b.AddBox(Vec3(0.f), Vec3(0.04f, 0.42f, 0.12f));
            b.SetTransform(saved);
        }
        const Mat4 saved = b.transform();
        b.SetTransform(Pose(Vec3(0.f, y, m.z - 0.06f), math::AngleAxis(-10.f, math::Right)));
        b.color = kBody;
        b.AddChamferBox(Vec3(0.f), Vec3(hw * 2.02f, 0.05f, 0.36f), 0.018f);
        b.color = kCarbon;
        // The wing's transform is still set, so the end plates tilt with it. The wing's half-span
        // is 1.01 of hw, which puts the plates just outside its tips.
        for (float side : {-1.f, 1.f})
            b.AddChamferBox(Vec3(side * (hw * 1.01f + 0.015f), -0.02f, 0.f), Vec3(0.025f, 0.24f, 0.46f), 0.01f);
        b.SetTransform(saved);
        break;
    }
    }
    return PaintMapped(b, s, "Spoiler" + std::to_string(style));
}

namespace {

// A wheel in full detail or, for a stand-in, with plainer lathes and no hub.
std::shared_ptr<Mesh> BuildWheel(int style, float R, float w, bool detailed)
{
    MeshBuilder b;
    style = std::clamp(style, 0, CarParts::kStyles - 1);
    const Vec3 axis = math::Right;
    const float ri = R * 0.66f, hw = w * 0.5f, k = w * 0.22f;
    // Tyre: rounded shoulders, dark rubber.
    b.color = kRubber;
    // Profile points are a radius and a distance along the axle. The tyre's distances start at its
    // inner side, -hw, and run to w; the later lathes start at the wheel's centre, so there the
    // distance is x itself.
    if (detailed)
        b.AddLathe(Vec3(-hw, 0.f, 0.f), axis,
                   {{ri, 0.f}, {R - k, 0.f}, {R, k}, {R, w - k}, {R - k, w}, {ri, w}, {ri, 0.f}}, 28, true);
    else
        b.AddLathe(Vec3(-hw, 0.f, 0.f), axis, {{ri, 0.f}, {R, k}, {R, w - k}, {ri, w}, {ri, 0.f}}, 12, true);
    const Vec4 silver(0.80f, 0.81f, 0.83f, 1.f), gunmetal(0.30f, 0.31f, 0.33f, 1.f), gold(0.85f, 0.68f, 0.28f, 1.f);
    const Vec4 rimColor = style == 0 ? silver : style == 1 ? gunmetal : gold;
    const Vec4 lipColor = style == 1 ? silver : rimColor;
    const float face = hw - 0.02f;  // x of the rim's outer face
    // Rim lip and a recessed dark barrel behind the spokes.
    b.color = lipColor;
    if (detailed)
        b.AddLathe(Vec3(0.f), axis, {{ri, face - 0.05f}, {ri, face}, {ri * 0.9f, face}, {ri * 0.88f, face - 0.03f}}, 28);
    else
        b.AddLathe(Vec3(0.f), axis, {{ri, face}, {ri * 0.88f, face - 0.03f}}, 12);
    b.color = Vec4(0.05f, 0.05f, 0.06f, 1.f);
    // A disc behind the spokes that closes the wheel, so one can't see through it.
    b.AddLathe(Vec3(0.f), axis, {{ri * 0.9f, face - 0.14f}, {0.f, face - 0.14f}}, detailed ? 24 : 10);
    b.color = rimColor;
    const float hub = ri * 0.24f;
    if (detailed)
        b.AddLathe(Vec3(0.f), axis, {{hub, face - 0.12f}, {hub, face - 0.01f}, {hub * 0.5f, face}, {0.f, face}}, 16);
    else
        b.AddLathe(Vec3(0.f), axis, {{hub, face - 0.01f}, {0.f, face}}, 6);
    auto spoke = [&](float angleDeg, Vec3 size, float radiusMid, float twistDeg) {
        const Mat4 saved = b.transform();
        // Read from the right: the box is twisted about its own length, moved out to radiusMid
        // just behind the face, then swung round the axle. In another order the twist or the swing
        // would carry it out of place.
        b.SetTransform(Pose(Vec3(0.f), math::AngleAxis(angleDeg, axis)) *
                       Pose(Vec3(face - 0.05f, radiusMid, 0.f), math::AngleAxis(twistDeg, math::Up)));
        b.AddBox(Vec3(0.f), size);
        b.SetTransform(saved);
    };
    // Spokes run from the hub to 0.9 of ri, just past the lip's inner edge at 0.88, so the two
    // join without a gap.
    const float span = ri * 0.9f - hub;
    const float mid = hub + span * 0.5f;
    switch (style) {
    case 0:
        for (int i = 0; i < 5; ++i) spoke(72.f * i, Vec3(0.06f, span, ri * 0.26f), mid, 0.f);
        break;
    case 1:
        for (int i = 0; i < 10; ++i) spoke(36.f * i, Vec3(0.04f, span, ri * 0.08f), mid, 0.f);
        break;
    case 2:
        b.AddLathe(Vec3(0.f), axis, {{ri * 0.88f, face - 0.1f}, {ri * 0.5f, face - 0.06f}, {hub, face - 0.06f}},
                   detailed ? 24 : 10);
        for (int i = 0; i < 8; ++i) spoke(45.f * i, Vec3(0.05f, span * 0.95f, ri * 0.14f), mid, 28.f);
        break;
    }
    return b.Build((detailed ? "Wheel" : "WheelLod") + std::to_string(style));
}

}  // namespace

std::shared_ptr<Mesh> CarParts::Wheel(int style, float R, float w) { return BuildWheel(style, R, w, true); }

std::shared_ptr<Mesh> CarParts::WheelLod(int style, float R, float w) { return BuildWheel(style, R, w, false); }

std::shared_ptr<Mesh> CarParts::UnderglowCard(const CarBodyShape& s)
{
    MeshBuilder b;
    // Half as wide again as the car and 1.24 times as long, so the glow shows around it: 2.76 by
    // 5.208 by default. The 3 cm of height keep it from flickering against ground at y = 0.
    const float hx = s.width * 0.75f, hz = s.length * 0.62f, y = 0.03f;
    b.AddFlatQuad({-hx, y, -hz}, {-hx, y, hz}, {hx, y, hz}, {hx, y, -hz}, {0, 0}, {0, 1}, {1, 1}, {1, 0});
    return b.Build("Underglow");
}

}  // namespace wl
