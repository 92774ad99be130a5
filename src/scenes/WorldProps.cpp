/*
 * Models the props of the track worlds from simple solids: each builder fills an empty MeshBuilder
 * with boxes, beams, cylinders, lathes or quads and returns it by value for the caller to place or
 * merge. The colour is state of the MeshBuilder and goes to whatever is added after it, so the
 * order of colour changes and shapes matters. Block and Beam work through the builder's transform
 * and put it back afterwards, so shapes don't inherit each other's pose. Variation comes from Hash
 * of a seed, so the same arguments give the same mesh.
 */
#include "scenes/WorldProps.h"

#include <cmath>

namespace wl::worldprops {

namespace {

const Vec4 kDark(0.14f, 0.14f, 0.15f, 1.f);
const Vec4 kSteel(0.55f, 0.57f, 0.6f, 1.f);
const Vec4 kRubber(0.08f, 0.08f, 0.09f, 1.f);
const Vec4 kGlass(0.15f, 0.2f, 0.25f, 1.f);

// Scales red, green and blue and keeps alpha; a k below 1 darkens.
Vec4 Shade(Vec4 c, float k) { return Vec4(Vec3(c) * k, c.a); }

// A deterministic 0..1 from a seed and a salt.
float Hash(uint32_t seed, uint32_t salt)
{
    // Unsigned arithmetic wraps by definition, so the mixing is the same everywhere. The mask
    // keeps 24 bits, which a float holds exactly, and the result can be 0 or 1 inclusive: a caller
    // that turns it into an index must scale it by slightly less than the count.
    uint32_t h = seed * 747796405u + salt * 2891336453u + 1u;
    h = ((h >> ((h >> 28u) + 4u)) ^ h) * 277803737u;
    h = (h >> 22u) ^ h;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

// A box from a bottom centre, turned about Y.
void Block(MeshBuilder& b, Vec3 bottom, Vec3 size, float yawDegrees = 0.f)
{
    const Mat4 saved = b.transform();
    // Multiplying on the right applies the pose inside the transform already set, so a block added
    // under another pose moves with it.
    b.SetTransform(saved * Pose(bottom, math::AngleAxis(yawDegrees, math::Up)));
    // Boxes are centred, so raising this one by half its height puts its base on `bottom`: a
    // bottom at y = 2 with a height of 1 fills y 2 to 3.
    b.AddBox(Vec3(0.f, size.y * 0.5f, 0.f), size);
    b.SetTransform(saved);
}

// A beam between two points, `thickness` m square.
void Beam(MeshBuilder& b, Vec3 from, Vec3 to, float thickness)
{
    const Vec3 d = to - from;
    const float length = glm::length(d);
    // Ends that coincide give no direction, and the division by length below would fail.
    if (length < 1e-4f) return;
    const Mat4 saved = b.transform();
    // The box is centred on the midpoint with its length along local Z, so the rotation has to
    // carry forward onto the beam's direction.
    b.SetTransform(saved * Pose((from + to) * 0.5f, math::FromToRotation(math::Forward, d / length)));
    b.AddBox(Vec3(0.f), Vec3(thickness, thickness, length));
    b.SetTransform(saved);
}

}  // namespace

MeshBuilder Container(Vec4 color, bool standIn)
{
    MeshBuilder b;
    const float w = 2.44f, h = 2.6f, l = 6.1f;
    b.color = color;
    Block(b, Vec3(0.f), Vec3(w, h, l));
    // Ribs down the long sides and a darker frame at the ends.
    b.color = Shade(color, 0.78f);
    for (int i = 1; i < 6 && !standIn; ++i) {
        const float z = -l * 0.5f + l * static_cast<float>(i) / 6.f;
        // Centred 2 cm outside the wall and 5 cm thick, a rib starts 5 mm inside the body, so no
        // gap shows behind it.
        for (float side : {-1.f, 1.f}) Block(b, Vec3(side * (w * 0.5f + 0.02f), 0.1f, z), Vec3(0.05f, h - 0.2f, 0.35f));
    }
    b.color = Shade(color, 0.6f);
    for (float end : {-1.f, 1.f}) Block(b, Vec3(0.f, 0.f, end * (l * 0.5f + 0.02f)), Vec3(w, h, 0.06f));
    return b;
}

MeshBuilder GantryCrane(float height, float reach, Vec4 color)
{
    MeshBuilder b;
    b.color = color;
    const float span = 16.f, depth = 10.f, leg = 1.2f;
    // Four legs and the portal beams between them.
    for (float x : {-span * 0.5f, span * 0.5f})
        for (float z : {-depth * 0.5f, depth * 0.5f}) Block(b, Vec3(x, 0.f, z), Vec3(leg, height, leg));
    for (float z : {-depth * 0.5f, depth * 0.5f}) Block(b, Vec3(0.f, height * 0.55f, z), Vec3(span, 1.2f, 1.f));
    for (float x : {-span * 0.5f, span * 0.5f}) Beam(b, Vec3(x, 2.f, -depth * 0.5f), Vec3(x, height * 0.55f, depth * 0.5f), 0.5f);
    // The boom runs over the portal and out over the water.
    const float boomY = height + 0.8f;
    // The boom runs from x = -span to x = reach. With a reach of 30 the centre is 7 and the half
    // length 23, so it covers -16 to 30. Its underside lies at `height`, on top of the legs.
    b.AddBox(Vec3(reach * 0.5f - span * 0.5f, boomY, 0.f), Vec3(reach + span, 1.6f, 2.4f));
    // Back stays from the top of the apex to both ends.
    const Vec3 apex(0.f, height + 9.f, 0.f);
    Block(b, Vec3(0.f, height, 0.f), Vec3(1.f, 9.f, 1.f));
    Beam(b, apex, Vec3(reach * 0.9f, boomY + 0.8f, 0.f), 0.3f);
    Beam(b, apex, Vec3(-span * 0.5f, boomY + 0.8f, 0.f), 0.3f);
    // Machinery house and the trolley with its cab.
    b.color = Vec4(0.85f, 0.85f, 0.82f, 1.f);
    Block(b, Vec3(-span * 0.5f + 2.f, boomY + 0.8f, 0.f), Vec3(5.f, 3.f, 4.f));
    b.color = kDark;
    Block(b, Vec3(reach * 0.55f, boomY - 3.6f, 0.f), Vec3(3.f, 2.6f, 3.f));
    // The cable's base is 12 m below boomY and it is 8.4 m long, so it ends at the cab's floor,
    // 3.6 m below boomY.
    Block(b, Vec3(reach * 0.55f, boomY - 12.f, 0.f), Vec3(0.1f, 8.4f, 0.1f));
    return b;
}

MeshBuilder Bollard()
{
    MeshBuilder b;
    b.color = kDark;
    b.AddCylinder(Vec3(0.f), math::Up, 0.22f, 0.55f, 8);
    b.color = Vec4(0.9f, 0.75f, 0.1f, 1.f);
    b.AddCylinder(Vec3(0.f, 0.55f, 0.f), math::Up, 0.3f, 0.1f, 8);
    return b;
}

MeshBuilder Ship(float length, uint32_t seed)
{
    MeshBuilder b;
    // All hull sizes follow the length: 100 m gives a beam of 16 m and a depth of 11 m.
    const float beam = length * 0.16f, depth = length * 0.11f;
    const Vec4 hull(0.12f, 0.13f, 0.18f, 1.f), boot(0.6f, 0.12f, 0.1f, 1.f);
    // Below and above the waterline, and a pointed bow.
    b.color = boot;
    // Centred at -0.06 of the length and 0.88 long, the hull blocks run from -0.5 to 0.38 of it.
    // The bow starts at that same 0.38 (bowZ) and closes at 0.5, so these fractions must change
    // together.
    Block(b, Vec3(0.f, -depth * 0.4f, -length * 0.06f), Vec3(beam, depth * 0.45f, length * 0.88f));
    b.color = hull;
    Block(b, Vec3(0.f, 0.05f, -length * 0.06f), Vec3(beam, depth * 0.6f, length * 0.88f));
    const float bowZ = length * 0.38f, hy = depth * 0.65f;
    const Vec3 in(0.f, hy * 0.5f, bowZ);
    // Both sides list their corners in the same order, which would wind one of them the wrong way;
    // the point inside the bow tells the builder which way is out.
    b.AddOutwardQuad({-beam * 0.5f, -depth * 0.4f, bowZ}, {-beam * 0.5f, hy, bowZ}, {0.f, hy, length * 0.5f}, {0.f, -depth * 0.4f, length * 0.5f}, in);
    b.AddOutwardQuad({beam * 0.5f, -depth * 0.4f, bowZ}, {beam * 0.5f, hy, bowZ}, {0.f, hy, length * 0.5f}, {0.f, -depth * 0.4f, length * 0.5f}, in);
    b.AddOutwardTriangle({-beam * 0.5f, hy, bowZ}, {beam * 0.5f, hy, bowZ}, {0.f, hy, length * 0.5f}, Vec3(0.f, 0.f, bowZ));
    // White superstructure at the stern with a funnel.
    b.color = Vec4(0.9f, 0.9f, 0.88f, 1.f);
    Block(b, Vec3(0.f, hy, -length * 0.4f), Vec3(beam * 0.9f, depth * 0.9f, length * 0.12f));
    b.color = kGlass;
    // Centred on the front face of the superstructure, whose 0.12 of the length around -0.4 ends
    // at -0.34.
    Block(b, Vec3(0.f, hy + depth * 0.62f, -length * 0.34f), Vec3(beam * 0.92f, depth * 0.15f, 0.2f));
    b.color = Vec4(0.8f, 0.5f, 0.1f, 1.f);
    Block(b, Vec3(0.f, hy + depth * 0.9f, -length * 0.44f), Vec3(beam * 0.25f, depth * 0.5f, beam * 0.3f));
    // Containers on deck, in bays of mixed colours.
    const Vec4 colors[] = {{0.7f, 0.15f, 0.1f, 1.f}, {0.1f, 0.3f, 0.6f, 1.f}, {0.15f, 0.5f, 0.3f, 1.f},
                           {0.85f, 0.55f, 0.1f, 1.f}, {0.75f, 0.75f, 0.72f, 1.f}};
    // Bays are 6.3 m apart over 0.6 of the length: 100 m gives 60 / 6.3, cut to 9 bays, from z =
    // -29.7 to 26.7. A ship shorter than 10.5 m gets none.
    const int bays = static_cast<int>(length * 0.6f / 6.3f);
    for (int bay = 0; bay < bays; ++bay)
        for (int row = -1; row <= 1; ++row) {
            // One to three tiers, or four when the hash is exactly 1. The salt differs for each
            // bay and row, so neighbouring stacks are drawn separately.
            const int tiers = 1 + static_cast<int>(Hash(seed, static_cast<uint32_t>(bay * 7 + row + 3)) * 3.f);
            for (int tier = 0; tier < tiers; ++tier) {
                // The factor 4.99 keeps the index within 0 to 4 even for a hash of 1. For bay 0
                // and row -1 the salt is negative and wraps to a large unsigned value, which Hash
                // takes like any other.
                b.color = colors[static_cast<size_t>(Hash(seed, static_cast<uint32_t>(bay * 31 + row * 5 + tier)) * 4.99f)];
                // The three rows are 7.64 m across whatever the ship's size, so they stay within
                // the beam from a length of about 48 m.
                Block(b, Vec3(row * 2.6f, hy + tier * 2.6f, -length * 0.3f + 3.3f + bay * 6.3f), Vec3(2.44f, 2.55f, 6.f));
            }
        }
    return b;
}

MeshBuilder Excavator()
{
    MeshBuilder b;
    const Vec4 yellow(0.92f, 0.68f, 0.08f, 1.f);
    b.color = kDark;
    for (float side : {-1.f, 1.f}) Block(b, Vec3(side * 1.3f, 0.f, 0.f), Vec3(0.8f, 1.f, 4.6f));
    b.color = yellow;
    Block(b, Vec3(0.f, 1.f, -0.4f), Vec3(2.8f, 1.3f, 3.4f));
    b.color = kGlass;
    Block(b, Vec3(-0.7f, 2.3f, 0.5f), Vec3(1.2f, 1.4f, 1.4f));
    b.color = yellow;
    // The two beams share the elbow at (0.6, 5.2, 4.2), and the second ends at the top of the dark
    // block added last; moving one of these points means moving its partner.
    Beam(b, Vec3(0.6f, 2.f, 1.f), Vec3(0.6f, 5.2f, 4.2f), 0.6f);
    Beam(b, Vec3(0.6f, 5.2f, 4.2f), Vec3(0.6f, 1.2f, 6.6f), 0.5f);
    b.color = kDark;
    Block(b, Vec3(0.6f, 0.2f, 6.8f), Vec3(1.4f, 1.f, 1.f));
    return b;
}

MeshBuilder DumpTruck()
{
    MeshBuilder b;
    const Vec4 yellow(0.9f, 0.62f, 0.1f, 1.f);
    b.color = kRubber;
    // A cylinder grows from its start along the axis, so beginning 0.45 m to the left centres the
    // 0.9 m wheel on x. The axle height equals the radius of 1.1 m, so the wheel just touches y =
    // 0.
    for (float x : {-1.6f, 1.6f})
        for (float z : {-2.2f, 2.4f}) b.AddCylinder(Vec3(x - 0.45f, 1.1f, z), math::Right, 1.1f, 0.9f, 10);
    b.color = yellow;
    Block(b, Vec3(0.f, 1.2f, 0.f), Vec3(3.2f, 0.8f, 7.4f));
    Block(b, Vec3(0.f, 2.f, -0.9f), Vec3(3.6f, 1.8f, 5.2f));
    b.color = Shade(yellow, 0.8f);
    Block(b, Vec3(0.f, 2.f, 2.9f), Vec3(3.f, 1.6f, 1.8f));
    b.color = kGlass;
    Block(b, Vec3(-0.8f, 3.6f, 2.9f), Vec3(1.2f, 1.f, 1.4f));
    return b;
}

MeshBuilder StreetLamp(float height)
{
    MeshBuilder b;
    b.color = kDark;
    b.AddCylinder(Vec3(0.f), math::Up, 0.12f, height, 6);
    // StreetLampHead repeats this reach as a plain number, so the two must change together.
    const float arm = 2.6f;
    Beam(b, Vec3(0.f, height - 0.1f, 0.f), Vec3(arm, height - 0.1f, 0.f), 0.12f);
    Block(b, Vec3(arm, height - 0.35f, 0.f), Vec3(0.9f, 0.25f, 0.4f));
    return b;
}

MeshBuilder StreetLampHead(float height)
{
    MeshBuilder b;
    b.color = Vec4(1.f, 0.86f, 0.55f, 1.f);
    // Fits under the housing of a StreetLamp of the same height: the slab reaches up to height -
    // 0.34, 1 cm into the housing that starts at height - 0.35.
    Block(b, Vec3(2.6f, height - 0.42f, 0.f), Vec3(0.75f, 0.08f, 0.32f));
    return b;
}

MeshBuilder NeonSign(float width, float height, Vec4 color)
{
    MeshBuilder b;
    b.color = color;
    const float t = 0.22f;
    Block(b, Vec3(0.f, 0.f, 0.f), Vec3(width, t, t));
    Block(b, Vec3(0.f, height - t, 0.f), Vec3(width, t, t));
    // Taking t off the width puts the outer faces of the posts flush with the ends of the
    // horizontal bars.
    for (float side : {-1.f, 1.f}) Block(b, Vec3(side * (width - t) * 0.5f, 0.f, 0.f), Vec3(t, height, t));
    // A bar of "lettering" across the middle, in a paler tint.
    b.color = glm::mix(color, Vec4(1.f), 0.45f);
    for (int i = 0; i < 4; ++i) {
        // Spreads four bars evenly from -0.35 to 0.35 of the width: a sign 6 m wide has them at x
        // = -2.1, -0.7, 0.7 and 2.1.
        const float x = -width * 0.35f + width * 0.7f * static_cast<float>(i) / 3.f;
        Block(b, Vec3(x, height * 0.3f, 0.f), Vec3(width * 0.12f, height * 0.4f, t * 0.8f));
    }
    return b;
}

MeshBuilder CrushedCar(Vec4 color, bool standIn)
{
    MeshBuilder b;
    b.color = color;
    b.AddBox(Vec3(0.f, 0.3f, 0.f), Vec3(1.8f, 0.6f, 4.f));
    b.color = Shade(color, 0.55f);
    b.AddBox(Vec3(0.08f, 0.72f, -0.2f), Vec3(1.4f, 0.24f, 1.9f));  // the squashed cabin
    if (standIn) return b;  // the wheels stand out of the body by 5 cm
    b.color = kRubber;
    // One box per axle goes right through the 1.8 m body, so its two ends serve as the left and
    // right wheels.
    for (float z : {-1.3f, 1.3f}) b.AddBox(Vec3(0.f, 0.24f, z), Vec3(1.9f, 0.48f, 0.6f));  // wheels, flattened too
    return b;
}

MeshBuilder TyrePile(int tyres, uint32_t seed, bool standIn)
{
    MeshBuilder b;
    b.color = kRubber;
    for (int i = 0; i < tyres; ++i) {
        // The salts i, i + 50 and i + 90 keep angle, distance and tilt independent for up to 40
        // tyres; beyond that, one tyre's distance uses the same hash as another's tilt.
        const float a = Hash(seed, static_cast<uint32_t>(i)) * 6.283f;
        const float r = 0.4f + Hash(seed, static_cast<uint32_t>(i + 50)) * 1.3f;
        // Integer division makes layers of five: tyres 0 to 4 lie at y = 0.14, 5 to 9 at 0.44. The
        // profile starts 0.13 below that centre, so before tilting the lowest layer sits 1 cm
        // above the ground.
        const float y = 0.14f + static_cast<float>(i / 5) * 0.3f;
        const Mat4 saved = b.transform();
        b.SetTransform(saved * Pose(Vec3(std::cos(a) * r, y, std::sin(a) * r),
                                    math::Euler(Hash(seed, static_cast<uint32_t>(i + 90)) * 40.f - 20.f, a * 57.f, 0.f)));
        if (standIn)  // the outside and the top, round in five
            b.AddLathe(Vec3(0.f, -0.13f, 0.f), math::Up, {{0.38f, 0.f}, {0.38f, 0.26f}, {0.22f, 0.26f}}, 5);
        else
            b.AddLathe(Vec3(0.f, -0.13f, 0.f), math::Up, {{0.22f, 0.f}, {0.38f, 0.f}, {0.38f, 0.26f}, {0.22f, 0.26f}, {0.22f, 0.f}}, 8);
        b.SetTransform(saved);
    }
    return b;
}

MeshBuilder MagnetCrane(float height, float reach)
{
    MeshBuilder b;
    const Vec4 red(0.7f, 0.2f, 0.1f, 1.f), rust(0.45f, 0.24f, 0.12f, 1.f);
    b.color = kDark;
    Block(b, Vec3(0.f), Vec3(4.f, 1.5f, 4.f));
    b.color = red;
    // A lattice mast: four posts with cross braces.
    for (float x : {-0.8f, 0.8f})
        for (float z : {-0.8f, 0.8f}) Block(b, Vec3(x, 1.5f, z), Vec3(0.25f, height, 0.25f));
    // Each brace climbs 3 m: a height of 12 starts them at y = 3, 6 and 9, the last ending at 12
    // below the post tops at 13.5. A height of 3 or less gets no braces.
    for (float y = 3.f; y < height; y += 3.f)
        for (float side : {-0.8f, 0.8f}) {
            Beam(b, Vec3(-0.8f, y, side), Vec3(0.8f, y + 3.f, side), 0.12f);
            Beam(b, Vec3(side, y, -0.8f), Vec3(side, y + 3.f, 0.8f), 0.12f);
        }
    b.color = Vec4(0.85f, 0.8f, 0.7f, 1.f);
    Block(b, Vec3(0.f, height + 1.5f, -1.5f), Vec3(2.4f, 2.2f, 3.2f));
    b.color = red;
    Beam(b, Vec3(0.f, height + 2.5f, 0.f), Vec3(0.f, height + 5.f, reach), 0.7f);
    // Cable, magnet and the car it holds.
    const Vec3 tip(0.f, height + 5.f, reach);
    b.color = kDark;
    // Everything here hangs from the tip: the cable ends 9 m below it, where the top of the 0.6 m
    // magnet begins, and the car's base is 10.4 m below. That leaves the base at height - 5.4, so
    // the mast must be taller than that, with room for the tilt, to keep the car off the ground.
    Block(b, tip - Vec3(0.f, 9.f, 0.f), Vec3(0.08f, 9.f, 0.08f));
    b.color = Vec4(0.3f, 0.3f, 0.32f, 1.f);
    b.AddCylinder(tip - Vec3(0.f, 9.6f, 0.f), math::Up, 1.3f, 0.6f, 12);
    const Mat4 saved = b.transform();
    b.SetTransform(saved * Pose(tip - Vec3(0.f, 10.4f, 0.f), math::Euler(8.f, 30.f, 5.f)));
    // The car is built around its own origin, so it has to be appended while the hanging pose is
    // still set.
    b.Append(CrushedCar(rust));
    b.SetTransform(saved);
    return b;
}

MeshBuilder CarLamps(float width, float length, float lampHeight)
{
    MeshBuilder b;
    const float x = width * 0.33f;
    b.color = Vec4(1.f, 0.96f, 0.82f, 1.f);
    // Lamps lie wholly outside the given length, the head lamps 1 to 5 cm ahead of it and the tail
    // lamps 3 to 7 cm behind, so a body of that length doesn't cover them.
    for (float side : {-1.f, 1.f}) b.AddBox(Vec3(side * x, lampHeight, length * 0.5f + 0.03f), Vec3(width * 0.2f, 0.1f, 0.04f));
    b.color = Vec4(0.9f, 0.05f, 0.04f, 1.f);
    for (float side : {-1.f, 1.f})
        b.AddBox(Vec3(side * x, lampHeight + 0.08f, -length * 0.5f - 0.05f), Vec3(width * 0.2f, 0.07f, 0.04f));
    return b;
}

MeshBuilder HeadlightPool(float width, float length)
{
    MeshBuilder b;
    // The pool widens from the nose outwards; w0 and w1 are half widths. A car 1.8 m wide and 4 m
    // long gets one from z = 1.8 to 12.8, 1.98 m across at the car and 5.76 m at the far end. The
    // 6 cm height keeps it clear of a road at y = 0.
    const float y = 0.06f, z0 = length * 0.5f - 0.2f, z1 = z0 + 11.f, w0 = width * 0.55f, w1 = width * 1.6f;
    // Only v from 0.5 to 1 is mapped, so the middle row of the texture falls at the car and its
    // edge at the far end.
    b.AddFlatQuad({-w0, y, z0}, {-w1, y, z1}, {w1, y, z1}, {w0, y, z0}, {0.f, 0.5f}, {0.f, 1.f}, {1.f, 1.f}, {1.f, 0.5f});
    return b;
}

}  // namespace wl::worldprops
