/*
 * Builds each prop in a local MeshBuilder as a set of overlapping simple solids, setting the
 * colour before each part because vertices take it when they are added. Nearly all proportions of
 * the cone, crate, tyres and tree scale with the size passed in, while the lamp and the gate mix
 * scaled lengths with fixed ones in metres. Parts are sunk into each other or stand slightly proud
 * so that no two visible surfaces share a plane and flicker.
 */
#include "platform/render/mesh/Props.h"

#include <cmath>

namespace wl {

namespace {
const Vec4 kDarkGrey(0.16f, 0.16f, 0.17f, 1.f);
const Vec4 kRubber(0.09f, 0.09f, 0.1f, 1.f);
const Vec4 kSteel(0.62f, 0.64f, 0.66f, 1.f);
}  // namespace

std::shared_ptr<Mesh> Props::TrafficCone(float h)
{
    MeshBuilder b;
    const Vec4 orange(1.f, 0.42f, 0.06f, 1.f), white(0.95f, 0.95f, 0.95f, 1.f);
    const float r0 = h * 0.22f, r1 = h * 0.04f;
    // Linear from r0 at the ground to r1 at the top, so the separately coloured bands meet without
    // a step. For h = 0.7 the radius is 0.154 at the ground and about 0.097 where the white band
    // starts.
    auto radiusAt = [&](float y) { return r0 + (r1 - r0) * (y / h); };
    const float base = h * 0.06f;
    b.color = kDarkGrey;
    b.AddChamferBox(Vec3(0.f, base * 0.5f, 0.f), Vec3(r0 * 2.5f, base, r0 * 2.5f), base * 0.3f);
    // Orange body with one white band.
    const float y0 = base, y1 = h * 0.45f, y2 = h * 0.62f;
    b.color = orange;
    // One lathe takes one colour, so every band is a lathe of its own. This one needs no bottom
    // cap because it starts on top of the base plate.
    b.AddLathe(Vec3(0.f), math::Up, {{radiusAt(y0), y0}, {radiusAt(y1), y1}}, 20);
    b.color = white;
    b.AddLathe(Vec3(0.f), math::Up, {{radiusAt(y1), y1}, {radiusAt(y2), y2}}, 20);
    b.color = orange;
    b.AddLathe(Vec3(0.f), math::Up, {{radiusAt(y2), y2}, {r1, h}, {0.f, h}}, 20);
    return b.Build("TrafficCone");
}

std::shared_ptr<Mesh> Props::Crate(float s)
{
    MeshBuilder b;
    const Vec4 wood(0.72f, 0.52f, 0.30f, 1.f), frame(0.52f, 0.35f, 0.18f, 1.f);
    b.color = wood;
    b.AddChamferBox(Vec3(0.f, s * 0.5f, 0.f), Vec3(s * 0.96f), s * 0.02f);
    // A frame round every face: battens along the twelve edges, and a diagonal brace on the sides.
    b.color = frame;
    // The battens' outer faces end up at 0.512 s from the centre and the wooden core at 0.48 s, so
    // the frame stands out from the boards.
    const float t = s * 0.12f, h = s * 0.5f;
    for (float x : {-1.f, 1.f})
        for (float z : {-1.f, 1.f}) b.AddBox(Vec3(x * (h - t * 0.4f), h, z * (h - t * 0.4f)), Vec3(t, s, t));
    for (float y : {0.f, 1.f})
        for (float side : {-1.f, 1.f}) {
            // y = 0 puts the batten from 0 to t and y = 1 from s - t to s, so the crate stays
            // between the ground and its full height.
            const float yy = t * 0.5f + y * (s - t);
            b.AddBox(Vec3(0.f, yy, side * (h - t * 0.4f)), Vec3(s, t, t));
            b.AddBox(Vec3(side * (h - t * 0.4f), yy, 0.f), Vec3(t, t, s));
        }
    for (int face = 0; face < 4; ++face) {
        const Quat turn = math::AngleAxis(90.f * face, math::Up);
        const Mat4 saved = b.transform();
        // Read right to left: the brace is tilted 45 degrees, pushed out to the side face, then
        // turned to one of the four sides and raised to mid-height. SetTransform replaces the
        // matrix, so the whole chain is given each time.
        b.SetTransform(Pose(Vec3(0.f, h, 0.f), turn) * Pose(Vec3(0.f, 0.f, h - t * 0.3f), math::AngleAxis(45.f, math::Forward)));
        b.AddBox(Vec3(0.f), Vec3(s * 1.02f, t * 0.8f, t * 0.5f));
        b.SetTransform(saved);
    }
    return b.Build("Crate");
}

std::shared_ptr<Mesh> Props::TyreStack(int tyres, float r, Vec4 band)
{
    MeshBuilder b;
    const float w = r * 0.62f, ri = r * 0.55f, k = w * 0.2f;
    for (int i = 0; i < tyres; ++i) {
        // The step is 2% less than the tyre width, so neighbours overlap slightly and leave no
        // gap.
        const float y = static_cast<float>(i) * w * 0.98f;
        b.color = (i % 2 == 1) ? band : kRubber;
        // The profile returns to its first point. Its last segment runs downwards, so its normal
        // points at the axis and the wall of the hole is visible from inside.
        b.AddLathe(Vec3(0.f, y, 0.f), math::Up,
                   {{ri, 0.f}, {r - k, 0.f}, {r, k}, {r, w - k}, {r - k, w}, {ri, w}, {ri, 0.f}}, 22, true,
                   static_cast<float>(i) * 17.f);
    }
    return b.Build("TyreStack");
}

std::shared_ptr<Mesh> Props::LampPost(float h)
{
    MeshBuilder b;
    b.color = kDarkGrey;
    b.AddCylinder(Vec3(0.f), math::Up, 0.22f, 0.4f, 12);
    b.color = kSteel;
    b.AddLathe(Vec3(0.f), math::Up, {{0.11f, 0.f}, {0.07f, h}, {0.f, h}}, 12);
    const float arm = h * 0.26f;
    b.AddBox(Vec3(arm * 0.5f, h - 0.1f, 0.f), Vec3(arm, 0.08f, 0.08f));
    b.color = kDarkGrey;
    // The head hangs at the end of the arm and overlaps its underside by 3 cm, so the two look
    // joined.
    b.AddChamferBox(Vec3(arm, h - 0.2f, 0.f), Vec3(0.7f, 0.18f, 0.34f), 0.05f);
    b.color = Vec4(1.f, 0.95f, 0.75f, 1.f);
    // The light panel is centred 1 cm above the underside of the head and shows 2.5 cm below it.
    b.AddBox(Vec3(arm, h - 0.3f, 0.f), Vec3(0.55f, 0.03f, 0.24f));
    return b.Build("LampPost");
}

std::shared_ptr<Mesh> Props::FinishGate(float width, float height)
{
    MeshBuilder b;
    const Vec4 pillar(0.85f, 0.85f, 0.88f, 1.f), red(0.8f, 0.1f, 0.08f, 1.f);
    // Half a pillar is added so that `width` is the clear opening: for 14 m the pillar centres are
    // at 7.45 and their inner faces at 7.
    const float pw = 0.9f, bannerH = 1.3f, half = width * 0.5f + pw * 0.5f;
    for (float side : {-1.f, 1.f}) {
        b.color = pillar;
        b.AddChamferBox(Vec3(side * half, height * 0.5f, 0.f), Vec3(pw, height, pw), 0.08f);
        // Red bands round the pillars.
        b.color = red;
        for (float y : {0.8f, 2.f})
            b.AddBox(Vec3(side * half, y, 0.f), Vec3(pw + 0.04f, 0.3f, pw + 0.04f));
        b.color = kDarkGrey;
        b.AddBox(Vec3(side * half, 0.1f, 0.f), Vec3(pw + 0.2f, 0.2f, pw + 0.2f));
    }
    // Beam with a chequered banner on both faces.
    b.color = pillar;
    const float beamY = height - bannerH * 0.5f;
    b.AddChamferBox(Vec3(0.f, beamY, 0.f), Vec3(width + pw * 2.f, bannerH, 0.5f), 0.06f);
    const int cols = static_cast<int>(width / 0.55f), rows = 2;
    // The column count is rounded down and the squares stretched to fill the width: 14 m gives 25
    // columns of 0.56 m.
    const float cw = width / cols, ch = (bannerH - 0.3f) / rows;
    for (float face : {-1.f, 1.f}) {
        // The beam's faces are at 0.25, so the squares float 1 cm in front of it.
        const float z = face * 0.26f;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                b.color = ((r + c) % 2) ? Vec4(0.05f, 0.05f, 0.05f, 1.f) : Vec4(0.97f, 0.97f, 0.97f, 1.f);
                const float x0 = -width * 0.5f + c * cw, x1 = x0 + cw;
                const float y0 = beamY - (bannerH - 0.3f) * 0.5f + r * ch, y1 = y0 + ch;
                const Vec3 inside(0.f, beamY, 0.f);
                // The corner order is the same for both faces; the point inside the beam makes the
                // builder turn each one outwards.
                b.AddOutwardQuad({x0, y0, z}, {x0, y1, z}, {x1, y1, z}, {x1, y0, z}, inside);
            }
    }
    return b.Build("FinishGate");
}

std::shared_ptr<Mesh> Props::Tree(float h, uint32_t seed)
{
    MeshBuilder b;
    // Despite its name this is a start angle in degrees: it turns the foliage about the trunk and
    // tilts nothing. With seed % 3 below it is the seed's only effect, so seeds 1 and 22 give the
    // same tree.
    const float lean = static_cast<float>(seed % 7) * 8.f;
    b.color = Vec4(0.40f, 0.28f, 0.18f, 1.f);
    b.AddLathe(Vec3(0.f), math::Up, {{h * 0.05f, 0.f}, {h * 0.03f, h * 0.35f}, {0.f, h * 0.35f}}, 8);
    // Three stacked cones of foliage, each a little lighter.
    for (int i = 0; i < 3; ++i) {
        // Each cone starts below the tip of the one before. The third would reach 1.08 h and is
        // cut to h where its profile is made.
        const float y0 = h * (0.22f + 0.22f * i), r = h * (0.30f - 0.07f * i), top = y0 + h * 0.42f;
        const float shade = 0.85f + 0.1f * i + 0.03f * static_cast<float>(seed % 3);
        b.color = Vec4(0.20f * shade, 0.42f * shade, 0.20f * shade, 1.f);
        // Nine sides are 40 degrees each, so the extra 20 per cone sets its edges over the middle
        // of the facets below.
        b.AddLathe(Vec3(0.f), math::Up, {{0.f, y0}, {r, y0}, {0.f, std::min(top, h)}}, 9, false, lean + 20.f * i);
    }
    return b.Build("Tree");
}

}  // namespace wl
