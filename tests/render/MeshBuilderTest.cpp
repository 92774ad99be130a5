// Procedural meshes: every face turned outward, sizes as asked, stripes that
// keep their length.
#include "platform/render/mesh/CarBody.h"
#include "platform/render/mesh/CarParts.h"
#include "platform/render/mesh/Extrude.h"
#include "platform/render/mesh/Props.h"
#include "platform/render/mesh/Shapes.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

using namespace wl;

namespace {

// Every triangle's winding (b - a) x (c - a) agrees with the normals stored on
// its corners; a face wound the wrong way would be culled from the front.
void ExpectConsistentWinding(const Mesh& m, const std::string& what)
{
    // An empty mesh would pass the loops below without a single check, so it is refused first.
    // ASSERT in a helper only leaves the helper; the calling test goes on to its next mesh.
    ASSERT_FALSE(m.indices.empty()) << what;
    ASSERT_EQ(m.indices.size() % 3, 0u) << what;
    int wrong = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        // The indices are checked before they are used, since a bad one would read outside the
        // vertex array.
        for (int k = 0; k < 3; ++k) ASSERT_LT(m.indices[t + k], m.vertices.size()) << what;
        const Vertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]], &c = m.vertices[m.indices[t + 2]];
        const Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::length(n) < 1e-9f) continue;  // degenerate (lathe poles)
        // Summing the three corner normals lets smooth shaded faces pass, where a single corner
        // may lean well away from the face. Only the sign of the dot product matters, so nothing
        // is normalised. A zero sum counts as wrong too.
        const Vec3 stored = a.normal + b.normal + c.normal;
        if (glm::dot(n, stored) <= 0.f) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << what << ": triangles wound against their normals";
    for (const Vertex& v : m.vertices) ASSERT_FALSE(glm::any(glm::isnan(v.position))) << what;
}

// For convex solids: every face also points away from the middle.
void ExpectOutwardFromCentre(const Mesh& m, Vec3 centre, const std::string& what)
{
    int inward = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const Vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                   c = m.vertices[m.indices[t + 2]].position;
        const Vec3 n = glm::cross(b - a, c - a);
        // The cross product's length is twice the triangle's area, so this skips slivers whose
        // direction means nothing.
        if (glm::length(n) < 1e-9f) continue;
        // Compares the face direction with the line from the centre to the middle of the triangle.
        // This catches a mesh whose winding and stored normals are both inside out, which
        // ExpectConsistentWinding would accept.
        if (glm::dot(n, (a + b + c) / 3.f - centre) < 0.f) ++inward;
    }
    EXPECT_EQ(inward, 0) << what;
}

}  // namespace

TEST(MeshBuilder, ConvexShapesFaceOutwardAndHaveTheirSize)
{
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        Vec3 centre;
        Vec3 size;
    };
    // The centre only has to be a point inside the solid. The cylinder stands on y = 0, so for a
    // height of 2 its centre is at y = 1; the ramp's point lies low, under its slope.
    const Case cases[] = {
        {"box", Shapes::Box({2.f, 1.f, 3.f}), {0, 0, 0}, {2.f, 1.f, 3.f}},
        {"chamfer box", Shapes::ChamferBox({2.f, 1.f, 3.f}, 0.2f), {0, 0, 0}, {2.f, 1.f, 3.f}},
        {"cylinder", Shapes::Cylinder(0.5f, 2.f, 16), {0, 1.f, 0}, {1.f, 2.f, 1.f}},
        {"sphere", Shapes::Sphere(1.f, 16, 10), {0, 0, 0}, {2.f, 2.f, 2.f}},
        {"ramp", Shapes::Ramp(4.f, 6.f, 1.f), {0, 0.25f, 1.f}, {4.f, 1.f, 6.f}},
    };
    for (const Case& c : cases) {
        ExpectConsistentWinding(*c.mesh, c.name);
        ExpectOutwardFromCentre(*c.mesh, c.centre, c.name);
        const Vec3 size = c.mesh->bounds().size();
        // The tolerance is 2 % of the wanted size, so an axis of 2 may be off by 0.04, which
        // leaves some room for round shapes built from flat facets.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(size[i], c.size[i], c.size[i] * 0.02f) << c.name << " axis " << i;
    }
}

// Only the winding is checked here: these shapes are not convex, so there is no centre that all
// their faces must point away from.
TEST(MeshBuilder, PropsAndCarPartsAreWoundConsistently)
{
    const CarBodyShape shape;
    std::vector<std::pair<std::string, std::shared_ptr<Mesh>>> meshes = {
        {"cone", Props::TrafficCone()},        {"crate", Props::Crate()},
        {"tyres", Props::TyreStack(4)},        {"lamp", Props::LampPost()},
        {"gate", Props::FinishGate()},         {"tree", Props::Tree()},
        {"plane", Shapes::Plane(10, 10, 4)},   {"body", CarBody::Build(shape)},
        {"trim", CarBody::BuildTrim(shape)},   {"glow", CarParts::UnderglowCard(shape)},
    };
    // The style number goes into the name so that a failure tells which variant is wrong.
    for (int style = 0; style < CarParts::kStyles; ++style) {
        meshes.push_back({"kit " + std::to_string(style), CarParts::BodyKit(style, shape)});
        meshes.push_back({"spoiler " + std::to_string(style), CarParts::Spoiler(style, shape)});
        meshes.push_back({"wheel " + std::to_string(style), CarParts::Wheel(style, 0.34f, 0.26f)});
    }
    for (auto& [name, mesh] : meshes) ExpectConsistentWinding(*mesh, name);
}

TEST(MeshBuilder, CarBodyMatchesItsShapeAndWheelsSitOnTheGround)
{
    CarBodyShape shape;
    shape.length = 4.5f;
    shape.width = 1.9f;
    shape.height = 1.25f;
    const Bounds b = CarBody::Build(shape)->bounds();
    EXPECT_NEAR(b.size().z, 4.5f, 0.05f);
    EXPECT_NEAR(b.size().x, 1.9f, 0.05f);
    EXPECT_NEAR(b.max.y, 1.25f, 0.01f);
    EXPECT_GT(b.min.y, 0.1f) << "the body clears the ground";
    const CarLayout l = CarBody::Layout(shape);
    // The ground is y = 0, so a wheel centre one radius up puts the tyre's lowest point exactly on
    // it. The checks below fix the axes: front is +Z and left is -X.
    for (const Vec3& w : {l.wheelFL, l.wheelFR, l.wheelRL, l.wheelRR}) EXPECT_FLOAT_EQ(w.y, shape.wheelRadius);
    EXPECT_GT(l.wheelFL.z, 0.f);
    EXPECT_LT(l.wheelRL.z, 0.f);
    EXPECT_LT(l.wheelFL.x, 0.f);
    EXPECT_GT(l.wheelFR.x, 0.f);
    // The wheel's outer face is +X and it spans its width and diameter.
    const Bounds wb = CarParts::Wheel(0, 0.34f, 0.26f)->bounds();
    // The first size is a radius, so the height is 2 x 0.34 = 0.68; the second is the full width.
    EXPECT_NEAR(wb.size().y, 0.68f, 0.01f);
    EXPECT_NEAR(wb.size().x, 0.26f, 0.01f);
}

TEST(MeshBuilder, PaintedPartsShareTheBodysTopDownPaintMapping)
{
    // A striped paint must run on from the bonnet over the nose, the kit and the
    // wing, so every painted mesh maps the texture from above in the same way.
    const CarBodyShape s;
    for (const auto& mesh : {CarBody::Build(s), CarParts::BodyKit(1, s), CarParts::Spoiler(2, s)})
        for (const Vertex& v : mesh->vertices) {
            // The body's centre line (x = 0) maps to u = 0.5 and its side at x = width / 2 to u =
            // 1; v runs along the length in the same way. The divisors are the body's dimensions,
            // not those of the part, which is what makes the paint line up.
            ASSERT_NEAR(v.uv.x, v.position.x / s.width + 0.5f, 1e-4f) << mesh->name;
            ASSERT_NEAR(v.uv.y, v.position.z / s.length + 0.5f, 1e-4f) << mesh->name;
        }
}

TEST(MeshBuilder, PartStylesDifferAndOutOfRangeStylesFallBackToTheNearest)
{
    const CarBodyShape shape;
    // Vertex counts serve as fingerprints: a set drops equal values, so three entries mean three
    // different meshes. Two styles that differ in shape but share a count would fail this test.
    std::set<size_t> kitSizes, spoilerSizes, wheelSizes;
    for (int s = 0; s < CarParts::kStyles; ++s) {
        kitSizes.insert(CarParts::BodyKit(s, shape)->vertices.size());
        spoilerSizes.insert(CarParts::Spoiler(s, shape)->vertices.size());
        wheelSizes.insert(CarParts::Wheel(s, 0.34f, 0.26f)->vertices.size());
    }
    EXPECT_EQ(kitSizes.size(), 3u);
    EXPECT_EQ(spoilerSizes.size(), 3u);
    EXPECT_EQ(wheelSizes.size(), 3u);
    // Styles are clamped to the range 0 to 2: -4 gives the mesh of style 0 and 9 that of style 2.
    EXPECT_EQ(CarParts::Spoiler(-4, shape)->vertices.size(), CarParts::Spoiler(0, shape)->vertices.size());
    EXPECT_EQ(CarParts::Spoiler(9, shape)->vertices.size(), CarParts::Spoiler(2, shape)->vertices.size());
}

TEST(Extrude, RoadAlongAStraightHasItsWidthLengthAndFacesUp)
{
    const std::vector<PathPoint> path = {{{0, 0, 0}}, {{0, 0, 50}}, {{0, 0, 100}}};
    auto road = Extrude::AlongPath(path, Extrude::RoadProfile(12.f, 1.f), false);
    ExpectConsistentWinding(*road, "road");
    EXPECT_NEAR(road->bounds().size().z, 100.f, 1e-3f);
    // The road is centred on the path, so half of its 12 m is 6, then 1 m of kerb and 4 m of bank
    // reach x = 11.
    EXPECT_NEAR(road->bounds().max.x, 6.f + 1.f + 4.f, 1e-3f) << "road, kerb and grass bank";
    // The driving surface faces up at the centre line.
    bool upAtCentre = false;
    for (const Vertex& v : road->vertices)
        if (std::fabs(v.position.x) < 1.f && v.position.y > 0.f && v.normal.y > 0.99f) upAtCentre = true;
    EXPECT_TRUE(upAtCentre);
}

TEST(Extrude, StripesKeepTheirLengthWhateverThePathSpacing)
{
    // A kerb striped every 2.5 m along 100 m is 40 stripes, whether the path has
    // two points or a hundred.
    const ProfilePoint kerb{{0.f, 0.f}, {1, 0, 0, 1}, {1, 1, 1, 1}, 2.5f};
    const std::vector<ProfilePoint> profile = {kerb, {{1.f, 0.f}}};
    auto countStripes = [&](int points) {
        std::vector<PathPoint> path;
        // The points are spread evenly over 100 m: 2 points give one segment of 100 m, 7 give
        // about 16.7 m each and 101 give 1 m each. The last two are no multiples of 2.5 m, so
        // stripe edges must also fall inside segments.
        for (int i = 0; i < points; ++i) path.push_back({{0.f, 0.f, 100.f * i / (points - 1)}});
        auto m = Extrude::AlongPath(path, profile, false);
        // Walk the quads in order and count colour changes.
        int stripes = 0;
        // No real colour has negative channels, so the first quad always counts as a new stripe.
        Vec4 last(-1.f);
        // Relies on four vertices of its own per quad, stored in path order; the first one gives
        // the quad's colour. Neighbouring quads of one colour count as a single stripe, which is
        // why extra path points don't raise the total.
        for (size_t q = 0; q < m->vertices.size(); q += 4)
            if (m->vertices[q].color != last) {
                ++stripes;
                last = m->vertices[q].color;
            }
        return stripes;
    };
    EXPECT_EQ(countStripes(2), 40);
    EXPECT_EQ(countStripes(7), 40);
    EXPECT_EQ(countStripes(101), 40);
}

TEST(Extrude, ClosedPathJoinsItsEndToItsStartAndOffsetsSideways)
{
    std::vector<PathPoint> square = {{{0, 0, 0}}, {{0, 0, 20}}, {{20, 0, 20}}, {{20, 0, 0}}};
    const ProfilePoint a{{-1.f, 0.f}}, b{{1.f, 0.f}};
    const auto open = Extrude::AlongPath(square, {a, b}, false);
    const auto closed = Extrude::AlongPath(square, {a, b}, true);
    // Two profile points give one quad per path segment. Four path points have 3 segments when
    // open (6 triangles) and 4 when closed (8 triangles).
    EXPECT_EQ(open->triangleCount(), 6u);
    EXPECT_EQ(closed->triangleCount(), 8u);

    // Heading +Z, right is +X.
    const auto shifted = Extrude::Offset({{{0, 0, 0}}, {{0, 0, 10}}}, 3.f, false);
    EXPECT_NEAR(shifted[0].position.x, 3.f, 1e-5f);
    EXPECT_NEAR(shifted[1].position.x, 3.f, 1e-5f);

    const auto smooth = Extrude::Smooth(square, 8, true);
    // Eight points for each of the 4 closed segments make 32, and the curve still starts on the
    // first given corner.
    EXPECT_EQ(smooth.size(), 32u);
    EXPECT_NEAR(glm::distance(smooth.front().position, square.front().position), 0.f, 1e-4f);
}
