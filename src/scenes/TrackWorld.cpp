/*
 * Dresses a track's scene: sets sky, fog and sun, fills the land beside the road with one theme's
 * scenery, and later fits cars with lamps and dust to match. BuildTrackWorld measures the route
 * once as a Roadside, then hands a World to the theme's builder, which adds pieces to batches. The
 * batches become scene objects only when they are built at the end. All placement draws from one
 * shared Dice, so an added, dropped or reordered draw moves what is laid out after it. The
 * TrackWorldLook it returns carries the theme's colours and materials to DressCarForWorld.
 */
#include "scenes/TrackWorld.h"

#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleRenderer.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/mesh/MeshBuilder.h"
#include "platform/render/mesh/Shapes.h"
#include "scenes/TrackSceneGeometry.h"
#include "scenes/WorldProps.h"
#include "vehicles/effects/ParticleSystem.h"

#include <cmath>
#include <map>

namespace wl {

namespace {

// ---- Small helpers -------------------------------------------------------------

// A deterministic 0..1 from the track's seed and a salt.
class Dice {
public:
    // The multiply and offset spread neighbouring seeds over the whole 32-bit range, so tracks
    // with seeds 1 and 2 do not start on similar draws.
    explicit Dice(int seed) : state_(static_cast<uint32_t>(seed) * 2654435761u + 12345u) {}
    // Xorshift on 32 bits, then the low 24 bits scaled to a float, which holds 24 bits exactly.
    // The divisor is the largest 24-bit value, so 1 itself can come out as well as 0.
    float Next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
    // Next() can return exactly 1, which would give index `count`; the min keeps the result in
    // 0..count-1. With 6 choices a draw of 0.5 gives 3, and a draw of 1 gives 5 instead of 6.
    int Pick(int count) { return std::min(count - 1, static_cast<int>(Next() * static_cast<float>(count))); }

private:
    uint32_t state_;
};

Vec4 Rgb(float r, float g, float b) { return {r, g, b, 1.f}; }
// One factor scales red, green and blue together, so the shade varies but the hue stays; alpha is
// kept. Takes one draw from the dice.
Vec4 Jitter(Dice& dice, Vec4 c, float amount) { return Vec4(Vec3(c) * dice.Range(1.f - amount, 1.f + amount), c.a); }

// Merged scenery: pieces are added by pose into the cell of the ground they stand
// in, and each cell becomes one mesh, so repeated props cost one draw call per
// area and the areas out of view are culled. Where pieces come with a stand-in
// (worldprops: the same shape without its small detail), the cell also gets a
// stand-in mesh of them, drawn where that detail would be under two pixels across:
// far cells cost a fraction of their triangles.
class Batch {
public:
    Batch(std::string name, std::shared_ptr<Material> material, bool castShadows = true)
        : name_(std::move(name)), material_(std::move(material)), castShadows_(castShadows) {}

    void Add(const MeshBuilder& piece, Vec3 position, float yawDegrees = 0.f, const MeshBuilder* standIn = nullptr)
    {
        Cell& cell = CellAt(position);
        const Mat4 pose = Pose(position, math::AngleAxis(yawDegrees, math::Up));
        cell.Append(piece, standIn ? *standIn : piece, pose);
        cell.hasStandIn |= standIn != nullptr;
    }
    // A piece whose vertices are already in world space.
    void AddWorld(const MeshBuilder& piece, Vec3 near) { CellAt(near).Append(piece, piece, Mat4(1.f)); }
    const std::shared_ptr<Material>& material() const { return material_; }
    // Call once, after the last Add: later pieces would get no mesh, and a second call would
    // create the objects again. Cells without geometry are skipped, and a batch that got no pieces
    // creates nothing.
    void Build(Scene& scene, Transform& parent)
    {
        int n = 0;
        for (auto& [key, cell] : cells_) {
            if (cell.full.empty()) continue;
            GameObject& go = scene.CreateGameObject(name_ + std::to_string(++n), &parent);
            auto& renderer = go.AddComponent<MeshRenderer>(cell.full.Build(name_), material_);
            renderer.castShadows = castShadows_;
            if (!cell.hasStandIn) continue;
            renderer.lodMesh = cell.standIn.Build(name_ + "StandIn");
            // The mesh's pixels across, compared with, grow with its size as the
            // detail's do: two pixels for kStandInDetail.
            renderer.lodPixels = glm::length(renderer.mesh->bounds().size()) * 2.f / worldprops::kStandInDetail;
        }
    }

private:
    static constexpr float kCell = 120.f;  // m
    struct Cell {
        MeshBuilder full, standIn;
        bool hasStandIn = false;
        void Append(const MeshBuilder& piece, const MeshBuilder& simpler, const Mat4& pose)
        {
            full.SetTransform(pose);
            full.Append(piece);
            standIn.SetTransform(pose);
            standIn.Append(simpler);
        }
    };
    Cell& CellAt(Vec3 p)
    {
        // Floor, not a plain cast: a cast rounds towards zero and would merge -120..120 into one
        // double-sized cell. With floor, x = -5 goes to cell -1 and x = 5 to cell 0. Indexing the
        // map creates the cell on first use.
        return cells_[{static_cast<int>(std::floor(p.x / kCell)), static_cast<int>(std::floor(p.z / kCell))}];
    }
    std::string name_;
    std::shared_ptr<Material> material_;
    bool castShadows_;
    std::map<std::pair<int, int>, Cell> cells_;
};

std::shared_ptr<Material> VertexColoured(ShaderType shader, const char* name, float gloss = 0.1f)
{
    auto m = std::make_shared<Material>(shader, Vec4(1.f), name);
    m->SetFloat("_Glossiness", gloss);
    return m;
}

// Distance (flat, m) from a point to the nearest part of the route.
class RouteClearance {
public:
    // Samples the route once so that later queries are plain loops over points. The layout is not
    // kept.
    RouteClearance(const TrackLayout& layout)
    {
        for (float s : layout.Stations(3.f)) points_.push_back(layout.FrameAt(s).position);
    }
    // Measures to the sampled points, not to the line between them, so the result can be slightly
    // long: with samples 3 m apart, a point 10 m off the middle of a gap reads about 10.1. Squares
    // are compared and one root is taken at the end. Height is ignored, so a bridge counts as road
    // for what lies under it.
    float DistanceFrom(Vec3 p) const
    {
        float best = 1e9f;
        for (const Vec3& q : points_) best = std::min(best, (p.x - q.x) * (p.x - q.x) + (p.z - q.z) * (p.z - q.z));
        return std::sqrt(best);
    }

private:
    std::vector<Vec3> points_;
};

// Where things beside the road go.
struct Roadside {
    const TrackDefinition& track;
    const TrackLayout& layout;
    RouteClearance clearance;
    float edge;    // m from the centre line to the barriers' outer faces
    float length;  // m of route
    Vec3 centre;   // middle of the track's bounds
    float radius;  // m, half the bounds' diagonal

    // Keeps references, so the track and the layout must outlive this object. The length is the
    // last station, so the layout has to return at least one.
    Roadside(const TrackDefinition& t, const TrackLayout& l)
        : track(t), layout(l), clearance(l), edge(l.barrierInset() + t.barriers.thickness),
          length(l.Stations(2.f).back())
    {
        const Vec3 lo = l.boundsMin(), hi = l.boundsMax();
        centre = (lo + hi) * 0.5f;
        radius = 0.5f * glm::length(Vec2(hi.x - lo.x, hi.z - lo.z));
    }

    TrackFrame Frame(float s) const { return layout.FrameAt(s); }
    // Across the route, level.
    static Vec3 Across(const TrackFrame& f) { return math::Normalized(Vec3(f.right.x, 0.f, f.right.z)); }
    // Yaw in degrees from +Z towards +X: a route running along +Z gives 0, one along +X gives 90.
    static float Heading(const TrackFrame& f) { return glm::degrees(std::atan2(f.forward.x, f.forward.z)); }
    // Positive lateral lies along the frame's right, negative along its left. The height is that
    // of the road at `s`, so callers subtract their own drop to stand a piece on lower ground.
    Vec3 Beside(float s, float lateral) const
    {
        const TrackFrame f = Frame(s);
        return f.position + Across(f) * lateral;
    }
    // Clear of every part of the road by `margin` m beyond the barriers.
    bool Clear(Vec3 p, float radius_, float margin = 0.5f) const
    {
        return clearance.DistanceFrom(p) >= edge + radius_ + margin;
    }
    // The side of the route facing away from the track's middle.
    int OutwardSide(float s) const
    {
        const TrackFrame f = Frame(s);
        // Positive when the right-hand direction points away from the centre. A tie counts as the
        // right side, so a side is given even there.
        return glm::dot(Across(f), f.position - centre) >= 0.f ? 1 : -1;
    }
    float groundY() const { return layout.boundsMin().y - 2.f; }
};

// A strip of ground beside the road on one side, from `from` to `to` m out, at
// `drop` m below the road; quads that would reach over another part of the road
// are left out.
void GroundBand(MeshBuilder& b, const Roadside& r, int side, float from, float to, float drop, Vec4 color, Dice& dice)
{
    const auto stations = r.layout.Stations(6.f);
    for (size_t i = 0; i + 1 < stations.size(); ++i) {
        const float s0 = stations[i], s1 = stations[i + 1];
        const Vec3 a = r.Beside(s0, side * from) - Vec3(0.f, drop, 0.f), b0 = r.Beside(s0, side * to) - Vec3(0.f, drop, 0.f);
        const Vec3 c = r.Beside(s1, side * to) - Vec3(0.f, drop, 0.f), d = r.Beside(s1, side * from) - Vec3(0.f, drop, 0.f);
        // Tests the middle of the outer edge, the part most likely to fold over a neighbouring
        // stretch or the inside of a tight bend. The jitter is drawn after the test, so the number
        // of draws depends on the route's shape.
        if (!r.Clear((b0 + c) * 0.5f, 0.f, -0.5f)) continue;
        b.color = Jitter(dice, color, 0.05f);
        // The last argument is a point on the quad's inner side. One metre below makes the quad
        // face up whichever side of the road it lies on, although the winding of the corners flips
        // between sides.
        b.AddOutwardQuad(a, b0, c, d, (a + c) * 0.5f - Vec3(0.f, 1.f, 0.f));
    }
}

// A ring of hills (or a skyline's base) round the whole track, out to the horizon.
MeshBuilder HorizonHills(const Roadside& r, float inner, float outer, float lo, float hi, Vec4 low, Vec4 high, Dice& dice)
{
    MeshBuilder b;
    const int n = 72;
    std::vector<float> peaks(n);
    for (int i = 0; i < n; ++i) peaks[static_cast<size_t>(i)] = dice.Range(lo, hi);
    // Softens jagged neighbours by blending each peak with the two beside it. The weights add up
    // to 1, so heights stay within lo..hi. It works in place: the previous peak is already
    // smoothed when it is read, except for the first.
    for (int i = 0; i < n; ++i) peaks[static_cast<size_t>(i)] = 0.5f * peaks[static_cast<size_t>(i)] + 0.25f * (peaks[static_cast<size_t>((i + 1) % n)] + peaks[static_cast<size_t>((i + n - 1) % n)]);
    const float y0 = r.groundY();
    auto at = [&](int i, float radius, float height) {
        // The modulo brings column 72 back to column 0 exactly, so the ring closes without a crack
        // from rounding.
        const float a = 6.2831853f * static_cast<float>(i % n) / static_cast<float>(n);
        return Vec3(r.centre.x + std::cos(a) * radius, y0 + height, r.centre.z + std::sin(a) * radius);
    };
    // The ridge stands 45% of the way out: for inner and outer radii of 1000 and 1500 m it is at
    // 1225 m. Behind it the land falls to 0.4 of the peak's height instead of to the ground.
    const float mid = glm::mix(inner, outer, 0.45f);
    for (int i = 0; i < n; ++i) {
        const float h0 = peaks[static_cast<size_t>(i)], h1 = peaks[static_cast<size_t>((i + 1) % n)];
        const Vec3 a = at(i, inner, 0.f), b1 = at(i + 1, inner, 0.f);
        const Vec3 p = at(i, mid, h0), q = at(i + 1, mid, h1);
        const Vec3 c = at(i, outer, h0 * 0.4f), d = at(i + 1, outer, h1 * 0.4f);
        b.color = glm::mix(low, high, 0.3f);
        b.AddOutwardQuad(a, p, q, b1, r.centre + Vec3(0.f, 4000.f, 0.f));
        b.color = high;
        b.AddOutwardQuad(p, c, d, q, r.centre - Vec3(0.f, 4000.f, 0.f));
    }
    return b;
}

// ---- Light and sky ----------------------------------------------------------------

void BuildLight(Scene& scene, const TrackWorld& world)
{
    RenderSettings& rs = Renderer::Of(scene).settings;
    const TrackSky& sky = world.sky;
    const TrackLight& light = world.light;
    rs.skyTopColor = sky.top;
    rs.skyHorizonColor = sky.horizon;
    rs.skyGroundColor = sky.ground;
    rs.cloudCover = sky.clouds;
    rs.cloudColor = sky.cloudColor;
    rs.stars = sky.stars;
    rs.sunDiscSize = sky.discSize;
    rs.fog = true;
    // Fog takes the horizon's colour so that distant scenery fades into the sky instead of
    // standing out against it.
    rs.fogColor = sky.horizon;
    rs.fogStartDistance = light.fogStart;
    rs.fogEndDistance = light.fogEnd;
    rs.ambientSkyColor = light.ambientSky;
    rs.ambientGroundColor = light.ambientGround;

    GameObject& sun = scene.CreateGameObject("Sun");
    sun.transform().SetEulerAngles({light.elevation, light.azimuth, 0.f});
    auto& l = sun.AddComponent<Light>();
    l.color = light.color;
    l.intensity = light.intensity;
    l.shadowStrength = light.shadowStrength;
    l.shadowDistance = 80.f;
}

// ---- The themes -------------------------------------------------------------------

struct World {
    Scene& scene;
    Transform& root;
    const Roadside& r;
    Dice dice;
    Batch lit{"Scenery", VertexColoured(ShaderType::Standard, "Scenery"), false};
    Batch glow{"SceneryLights", VertexColoured(ShaderType::Unlit, "SceneryLights"), false};
    Batch far{"Horizon", VertexColoured(ShaderType::Standard, "Horizon", 0.f), false};
    TrackWorldLook look;

    World(Scene& s, Transform& t, const Roadside& rs, int seed) : scene(s), root(t), r(rs), dice(seed) {}

    // Runs once, after the theme's builder has returned. It knows only these three batches, so a
    // theme with a batch of its own has to build that itself.
    void Build()
    {
        far.material()->renderQueue = 1;  // behind everything: shaded only where nothing nearer covers it
        lit.Build(scene, root);
        glow.Build(scene, root);
        far.Build(scene, root);
    }
    void HideFlatGround()
    {
        // Depends on the object's name in the scene; if there is none, nothing happens. The object
        // is switched off, not removed.
        if (GameObject* ground = scene.Find("GroundSurface")) ground->SetActive(false);
    }
    void Ground(Vec4 color, float drop, float width)
    {
        MeshBuilder band;
        // Starts 0.3 m inside the barriers' outer faces, so the strip tucks under them and leaves
        // no slit along the road.
        for (int side : {-1, 1}) GroundBand(band, r, side, r.edge - 0.3f, r.edge + width, drop, color, dice);
        lit.AddWorld(band, r.centre);
    }
};

void BuildDockyard(World& w)
{
    const Roadside& r = w.r;
    const float quay = 34.f;
    w.HideFlatGround();
    w.Ground(Rgb(0.44f, 0.43f, 0.41f), 0.25f, quay);

    // The quay's edge down to the water, on the side away from the middle.
    MeshBuilder edge;
    edge.color = Rgb(0.25f, 0.25f, 0.26f);
    const auto stations = r.layout.Stations(6.f);
    for (size_t i = 0; i + 1 < stations.size(); ++i) {
        // The side is taken once per segment and used for both ends; asking again at the second
        // station could put the ends on opposite sides of the road and stretch a wall across it.
        const int side = r.OutwardSide(stations[i]);
        const Vec3 a = r.Beside(stations[i], side * (r.edge + quay)), b = r.Beside(stations[i + 1], side * (r.edge + quay));
        if (!r.Clear(a, 0.f)) continue;
        // The top matches the 0.25 m drop of the quay's ground, so the two meet. The wall follows
        // the road's height while the water is at a fixed -1.4: beside a road at height 0 it runs
        // from -0.25 to -3, through the waterline.
        const Vec3 top(0.f, -0.25f, 0.f), bottom(0.f, -3.f, 0.f);
        edge.AddOutwardQuad(a + top, b + top, b + bottom, a + bottom, (a + b) * 0.5f - r.Across(r.Frame(stations[i])) * float(side));
    }
    w.lit.AddWorld(edge, r.centre);

    // The harbour's water, out to the horizon.
    auto water = std::make_shared<Material>(ShaderType::Standard, Rgb(0.05f, 0.16f, 0.22f), "Water");
    water->SetFloat("_Glossiness", 0.9f);
    water->SetFloat("_Waves", 0.5f);
    water->renderQueue = 1;  // after the quays over it: its waves are the dearest shading
    GameObject& sea = w.scene.CreateGameObject("Water", &w.root);
    sea.transform().SetPosition({r.centre.x, -1.4f, r.centre.z});
    auto& seaLook = sea.AddComponent<MeshRenderer>(Shapes::Plane(3000.f, 3000.f, 12, 1.f), water);
    seaLook.castShadows = false;

    // Container stacks along the quays.
    const Vec4 boxes[] = {Rgb(0.62f, 0.12f, 0.08f), Rgb(0.1f, 0.28f, 0.58f), Rgb(0.12f, 0.45f, 0.26f),
                          Rgb(0.85f, 0.5f, 0.08f), Rgb(0.7f, 0.7f, 0.68f), Rgb(0.35f, 0.2f, 0.45f)};
    std::vector<MeshBuilder> containers, containerStandIns;
    for (const Vec4& c : boxes) {
        containers.push_back(worldprops::Container(c));
        containerStandIns.push_back(worldprops::Container(c, true));
    }
    for (float s = 10.f; s < r.length; s += 15.f)
        for (int side : {-1, 1}) {
            if (w.dice.Next() < 0.35f) continue;
            const TrackFrame f = r.Frame(s);
            const int rows = 1 + w.dice.Pick(4);
            // The rows start 5 to 13 m beyond the barriers. The outermost of four then stands at
            // most 13 + 3 * 2.7 = 21.1 m out, short of the cranes at 26 m and the quay's edge at
            // 34 m.
            const float start = r.edge + 5.f + w.dice.Range(0.f, 8.f);
            for (int row = 0; row < rows; ++row) {
                const Vec3 at = r.Beside(s, side * (start + row * 2.7f)) - Vec3(0.f, 0.25f, 0.f);
                // Each row is tested by itself, so a stack block can lose the rows that reach
                // another stretch of road and keep the rest.
                if (!r.Clear(at, 3.5f)) continue;
                const int tiers = 1 + w.dice.Pick(3);
                for (int t = 0; t < tiers; ++t) {
                    const auto pick = static_cast<size_t>(w.dice.Pick(6));
                    w.lit.Add(containers[pick], at + Vec3(0.f, t * 2.6f, 0.f), Roadside::Heading(f), &containerStandIns[pick]);
                }
            }
        }

    // Gantry cranes leaning out over the water, ships alongside and bollards on the edge.
    const MeshBuilder crane = worldprops::GantryCrane(26.f, 42.f, Rgb(0.9f, 0.66f, 0.08f));
    const MeshBuilder craneRed = worldprops::GantryCrane(30.f, 46.f, Rgb(0.75f, 0.15f, 0.1f));
    for (float share : {0.12f, 0.37f, 0.62f, 0.86f}) {
        const float s = r.length * share;
        const int side = r.OutwardSide(s);
        const TrackFrame f = r.Frame(s);
        const Vec3 at = r.Beside(s, side * (r.edge + quay - 8.f)) - Vec3(0.f, 0.25f, 0.f);
        // Skipping the crane skips its ship too, so no ship is moored where the quay has no room
        // for a crane.
        if (!r.Clear(at, 10.f)) continue;
        // Crane +X points out over the water.
        w.lit.Add(share < 0.5f ? crane : craneRed, at, Roadside::Heading(f) + (side > 0 ? 0.f : 180.f) - 90.f + 90.f);
        const Vec3 ship = r.Beside(s, side * (r.edge + quay + 16.f));
        w.lit.Add(worldprops::Ship(110.f + w.dice.Range(0.f, 40.f), static_cast<uint32_t>(s)),
                  Vec3(ship.x, -1.4f, ship.z), Roadside::Heading(f));
    }
    const MeshBuilder bollard = worldprops::Bollard();
    for (float s = 0.f; s < r.length; s += 9.f) {
        const int side = r.OutwardSide(s);
        const Vec3 at = r.Beside(s, side * (r.edge + quay - 1.f)) - Vec3(0.f, 0.25f, 0.f);
        if (r.Clear(at, 1.f)) w.lit.Add(bollard, at);
    }

    // Far shore: hills with a town along the waterline.
    w.far.AddWorld(HorizonHills(r, r.radius + 650.f, r.radius + 1100.f, 30.f, 110.f, Rgb(0.3f, 0.36f, 0.3f),
                                Rgb(0.42f, 0.5f, 0.42f), w.dice),
                   r.centre);
}

void BuildQuarry(World& w)
{
    const Roadside& r = w.r;
    w.look.dust = Vec3(0.66f, 0.58f, 0.45f);
    w.look.dustAmount = 1.f;
    w.Ground(Rgb(0.56f, 0.5f, 0.42f), 0.25f, 3.f);

    // Cut rock walls with strata, two benches high, then the rim.
    const Vec4 strata[] = {Rgb(0.62f, 0.47f, 0.3f), Rgb(0.74f, 0.63f, 0.47f), Rgb(0.5f, 0.47f, 0.44f),
                           Rgb(0.6f, 0.39f, 0.25f), Rgb(0.7f, 0.58f, 0.4f)};
    const float band = 1.7f;  // m of each layer
    MeshBuilder rock;
    const auto stations = r.layout.Stations(5.f);
    for (int side : {-1, 1}) {
        // Heights of the two benches at each station, worked out first because every segment needs
        // them at both ends. They come from sines of the distance, not from the dice: the first
        // bench lies 2.5 to 11.5 m above the road and the second 3 to 9 m above the first, so the
        // order of the steps holds.
        std::vector<float> bench1, bench2;
        for (size_t i = 0; i < stations.size(); ++i) {
            const float s = stations[i];
            bench1.push_back(7.f + 3.f * std::sin(s * 0.013f + side) + 1.5f * std::sin(s * 0.051f));
            bench2.push_back(bench1.back() + 6.f + 3.f * std::sin(s * 0.021f - side * 2.f));
        }
        for (size_t i = 0; i + 1 < stations.size(); ++i) {
            const float s0 = stations[i], s1 = stations[i + 1];
            const float base = r.edge + 3.f;
            struct Ring {
                float lateral, height;  // m out from the centre line, m above the road
            };
            // Face up to the first bench, the bench, the face up to the rim, the rim.
            const Ring rings0[] = {{base, -4.f}, {base + 1.5f, bench1[i]}, {base + 6.f, bench1[i]}, {base + 7.5f, bench2[i]}, {base + 50.f, bench2[i]}};
            const Ring rings1[] = {{base, -4.f}, {base + 1.5f, bench1[i + 1]}, {base + 6.f, bench1[i + 1]}, {base + 7.5f, bench2[i + 1]}, {base + 50.f, bench2[i + 1]}};
            const Vec3 o0 = r.Frame(s0).position, o1 = r.Frame(s1).position;
            const Vec3 x0 = Roadside::Across(r.Frame(s0)) * float(side), x1 = Roadside::Across(r.Frame(s1)) * float(side);
            for (int k = 0; k + 1 < 5; ++k) {
                const Ring a0 = rings0[k], b0 = rings0[k + 1], a1 = rings1[k], b1 = rings1[k + 1];
                // Going outwards, the first strip whose outer edge comes too near another stretch
                // of road ends the cut there. Skipping just that strip would leave the ones beyond
                // it hanging loose.
                if (!r.Clear(o0 + x0 * b0.lateral, 0.f, 1.f) || !r.Clear(o1 + x1 * b1.lateral, 0.f, 1.f)) break;
                // Split the face into layers of rock so the strata run level along the cut.
                const bool face = b0.height - a0.height > 0.5f;
                // The count comes from the near station alone and serves both ends, so the quads
                // share their corners along the slope. A face from -4 to 7 m is 11 m high: 11 /
                // 1.7 = 6.5, rounded up to 7 layers of about 1.6 m.
                const int layers = face ? std::max(1, static_cast<int>(std::ceil((b0.height - a0.height) / band))) : 1;
                for (int l = 0; l < layers; ++l) {
                    const float t0 = static_cast<float>(l) / layers, t1 = static_cast<float>(l + 1) / layers;
                    auto p = [&](Vec3 o, Vec3 x, Ring a, Ring b, float t) {
                        return o + x * glm::mix(a.lateral, b.lateral, t) + Vec3(0.f, glm::mix(a.height, b.height, t), 0.f);
                    };
                    const Vec3 q0 = p(o0, x0, a0, b0, t0), q1 = p(o0, x0, a0, b0, t1), q2 = p(o1, x1, a1, b1, t1), q3 = p(o1, x1, a1, b1, t0);
                    // World height of the layer's middle, not its number within the face, picks
                    // the rock. Neighbouring segments of different height therefore show the same
                    // rock at the same level. A middle at 7.5 m gives 7.5 / 1.7 = 4.4, layer 4.
                    const float h = glm::mix(a0.height, b0.height, (t0 + t1) * 0.5f) + o0.y;
                    // The mask keeps the layer number from going negative below height 0, where %
                    // 5 would give a negative index. Layer -1 becomes 32767, which picks colour 2.
                    const int layer = static_cast<int>(std::floor(h / band)) & 0x7fff;
                    Vec4 c = face ? strata[static_cast<size_t>(layer % 5)] : Rgb(0.55f, 0.5f, 0.4f);
                    rock.color = Jitter(w.dice, c, 0.06f);
                    // Faces look towards the road and up: their inside is out and down.
                    rock.AddOutwardQuad(q0, q1, q2, q3, (q0 + q2) * 0.5f + x0 * 4.f - Vec3(0.f, 4.f, 0.f));
                }
            }
        }
    }
    w.lit.AddWorld(rock, r.centre);

    // Machinery on the benches.
    const MeshBuilder digger = worldprops::Excavator(), truck = worldprops::DumpTruck();
    int n = 0;
    for (float s = 40.f; s < r.length; s += 95.f, ++n) {
        const int side = (n % 2) ? 1 : -1;
        const TrackFrame f = r.Frame(s);
        // Repeats the bench1 formula from the wall loop so that the machine stands on the first
        // bench; change both together. The 6.6 m offset lies between the bench's edges at 4.5 and
        // 9 m beyond the barriers.
        const float h1 = 7.f + 3.f * std::sin(s * 0.013f + side) + 1.5f * std::sin(s * 0.051f);
        const Vec3 at = r.Beside(s, side * (r.edge + 3.f + 3.6f)) + Vec3(0.f, h1, 0.f);
        if (r.Clear(at, 3.f)) w.lit.Add(n % 3 == 2 ? truck : digger, at, Roadside::Heading(f) + side * 70.f);
    }

    // Mountains round the pit.
    w.far.AddWorld(HorizonHills(r, r.radius + 300.f, r.radius + 800.f, 60.f, 190.f, Rgb(0.42f, 0.3f, 0.26f),
                                Rgb(0.55f, 0.4f, 0.32f), w.dice),
                   r.centre);
}

std::shared_ptr<Texture> WindowsTexture(int seed)
{
    // A facade 16 m square: 4 windows across and 5 floors, some lit warm, some cool, most dark.
    Bitmap img(64, 64, {14, 15, 22, 255});
    Dice dice(seed);
    for (int floor = 0; floor < 5; ++floor)
        for (int col = 0; col < 4; ++col) {
            // One roll per window, tested from the top down: above 0.78 is warm (22%), above 0.62
            // cool (16%), above 0.55 orange (7%), and the remaining 55% keep the dark default.
            const float roll = dice.Next();
            Color32 c{22, 24, 34, 255};
            if (roll > 0.78f) c = {255, 214, 140, 255};
            else if (roll > 0.62f) c = {150, 200, 255, 255};
            else if (roll > 0.55f) c = {255, 150, 90, 255};
            // At 64 pixels for 16 m, one pixel is 0.25 m: each window is 10 by 6 pixels, or 2.5 by
            // 1.5 m, and the floors repeat every 3 m.
            for (int y = floor * 12 + 4; y < floor * 12 + 10; ++y)
                for (int x = col * 16 + 3; x < col * 16 + 13; ++x) img.Set(x, y, c);
        }
    auto t = std::make_shared<Texture>(std::move(img), "Windows");
    // Point filtering keeps the window edges hard; blending would smear these few pixels into the
    // walls.
    t->filterMode = FilterMode::Point;
    return t;
}

void BuildNight(World& w)
{
    const Roadside& r = w.r;
    w.look.night = true;
    auto windows = std::make_shared<Material>(ShaderType::Unlit, Vec4(1.f), "Windows");
    windows->SetTexture("_MainTex", WindowsTexture(7));
    // Box coordinates in metres times 1/16 repeat the facade once every 16 m, so windows keep
    // their size on towers of any width and height.
    windows->mainTextureScale = Vec2(1.f / 16.f);
    Batch towers("Towers", windows, false);
    auto pools = std::make_shared<Material>(ShaderType::Glow, Vec4(1.f), "LampPools");
    pools->SetTexture("_ShadowTex", ProceduralTextures::RadialGlow(64, Vec4(1.f)));
    Batch glowPools("LampPools", pools, false);
    const float ground = r.groundY();

    // Towers of lit windows on both sides, signs on the faces towards the road.
    const Vec4 neon[] = {Rgb(1.f, 0.1f, 0.75f), Rgb(0.1f, 0.95f, 1.f), Rgb(1.f, 0.85f, 0.1f), Rgb(0.3f, 1.f, 0.35f)};
    for (float s = 0.f; s < r.length; s += 26.f)
        for (int side : {-1, 1}) {
            const float lateral = r.edge + w.dice.Range(10.f, 22.f);
            const Vec3 size(w.dice.Range(12.f, 24.f), w.dice.Range(16.f, 75.f), w.dice.Range(12.f, 22.f));
            // `lateral` is the wall facing the road, so the centre lies half a width further out.
            // The clearance test uses the footprint's half diagonal, which covers the corners at
            // any heading: 16.3 m for 24 by 22 m.
            Vec3 at = r.Beside(s, side * (lateral + size.x * 0.5f));
            if (!r.Clear(at, 0.5f * glm::length(Vec2(size.x, size.z)))) continue;
            // Towers start below the lowest part of the track, not at the road beside them, so
            // their feet do not hang in the air where the road climbs.
            at.y = ground;
            const TrackFrame f = r.Frame(s);
            MeshBuilder tower;
            tower.AddBox(Vec3(0.f, size.y * 0.5f, 0.f), size);
            towers.Add(tower, at, Roadside::Heading(f));
            if (w.dice.Next() < 0.45f) {
                const Vec4 c = neon[static_cast<size_t>(w.dice.Pick(4))];
                const float sw = w.dice.Range(5.f, 9.f), sh = w.dice.Range(2.f, 3.5f);
                // Signs hang by the road's height, not the tower's base, so they stay in a
                // driver's view on raised stretches.
                const float y = r.Frame(s).position.y + w.dice.Range(5.f, 11.f);
                const Vec3 face = r.Beside(s, side * (lateral - 0.3f));
                const float yaw = Roadside::Heading(f) + (side > 0 ? -90.f : 90.f);
                w.glow.Add(worldprops::NeonSign(sw, sh, c), Vec3(face.x, y, face.z), yaw);
                // Its glow on the wall and on the ground below.
                MeshBuilder halo;
                halo.color = c * 0.8f;
                halo.AddFlatQuad({-sw, -sh, 0.1f}, {-sw, sh * 2.f, 0.1f}, {sw, sh * 2.f, 0.1f}, {sw, -sh, 0.1f});
                // The extra half turn puts the quad's 0.1 m offset on the sign's -Z side, so the
                // halo does not share a plane with the sign. It is twice the sign's width.
                glowPools.Add(halo, Vec3(face.x, y, face.z), yaw + 180.f);
            }
        }

    // Street lamps on both sides in turn, each with its pool of light on the road.
    const float lampHeight = 8.f;
    const MeshBuilder post = worldprops::StreetLamp(lampHeight), head = worldprops::StreetLampHead(lampHeight);
    int n = 0;
    // `n` also counts skipped stations, so the sides keep alternating by position along the route
    // and not by lamps placed.
    for (float s = 5.f; s < r.length; s += 22.f, ++n) {
        const int side = (n % 2) ? 1 : -1;
        const TrackFrame f = r.Frame(s);
        const Vec3 at = r.Beside(s, side * (r.edge + 0.4f));
        // Posts stand just 0.4 m beyond the barriers, so the margin is cut to 0.2 m; the usual 0.5
        // m would refuse them beside their own road.
        if (!r.Clear(at, 0.f, 0.2f)) continue;
        // +X of the lamp reaches over the road.
        const float yaw = Roadside::Heading(f) + (side > 0 ? 90.f : -90.f);
        w.lit.Add(post, at, yaw);
        w.glow.Add(head, at, yaw);
        const Vec3 lamp = at - Roadside::Across(f) * (2.6f * static_cast<float>(side)) + Vec3(0.f, lampHeight - 0.6f, 0.f);
        GameObject& lightGo = w.scene.CreateGameObject("StreetLight", &w.root);
        lightGo.transform().SetPosition(lamp);
        auto& light = lightGo.AddComponent<Light>();
        light.type = LightType::Point;
        light.color = {1.f, 0.78f, 0.5f};
        light.intensity = 1.5f;
        light.range = 17.f;
        light.shadows = false;
        MeshBuilder pool;
        pool.color = Vec4(1.f, 0.8f, 0.5f, 0.55f);
        // The pool is added at the lamp's position, so its height is relative to that: the lamp is
        // 7.4 m above the road, which gives y = -7.34, or 6 cm above the surface. That gap keeps
        // it from flickering against the road.
        const float p = 7.f, y = f.position.y + 0.06f - lamp.y;
        pool.AddFlatQuad({-p, y, -p}, {-p, y, p}, {p, y, p}, {p, y, -p});
        glowPools.Add(pool, lamp);
    }

    // The skyline all round, to the horizon.
    for (int i = 0; i < 90; ++i) {
        // Towers are 4 degrees apart and shift by up to 0.05 radians, about 2.9 degrees, so they
        // keep their order round the ring while the gaps vary. They start 260 m beyond the track's
        // bounds and need no clearance test.
        const float a = 6.2831853f * static_cast<float>(i) / 90.f + w.dice.Range(0.f, 0.05f);
        const float dist = r.radius + w.dice.Range(260.f, 520.f);
        const Vec3 size(w.dice.Range(25.f, 60.f), w.dice.Range(40.f, 180.f), w.dice.Range(25.f, 60.f));
        MeshBuilder tower;
        tower.AddBox(Vec3(0.f, size.y * 0.5f, 0.f), size);
        // A yaw of -a turns the box's X axis out along the radius, so the towers face the track's
        // middle squarely.
        towers.Add(tower, Vec3(r.centre.x + std::cos(a) * dist, ground, r.centre.z + std::sin(a) * dist), glm::degrees(-a));
    }
    // These two batches are local to this function, so they have to be built before it returns.
    towers.Build(w.scene, w.root);
    glowPools.Build(w.scene, w.root);
}

void BuildScrapyard(World& w)
{
    const Roadside& r = w.r;
    w.look.dust = Vec3(0.4f, 0.35f, 0.28f);
    w.look.dustAmount = 0.6f;
    w.Ground(Rgb(0.33f, 0.28f, 0.23f), 0.25f, 48.f);

    // Oil stains on the yard and on the road: flat dark patches just above the
    // ground (opaque, so they cost no blending and join the scenery's meshes).
    for (float s = 6.f; s < r.length; s += 14.f) {
        const float lateral = w.dice.Range(-r.edge - 20.f, r.edge + 20.f);
        const bool onRoad = std::fabs(lateral) < r.layout.halfRoad();
        // Both heights are 2 cm above their surface: the road itself, or the yard 0.25 m below it.
        const Vec3 at = r.Beside(s, lateral) + Vec3(0.f, onRoad ? 0.02f : -0.23f, 0.f);
        // Stains on the road skip the test, which they would fail by lying on the route. The
        // others have to miss the barriers and any other stretch of road.
        if (!onRoad && !r.Clear(at, 0.f, -0.5f)) continue;
        const float sx = w.dice.Range(0.6f, 1.8f), sz = w.dice.Range(0.8f, 2.4f);
        std::vector<Vec3> rim;
        for (int k = 0; k < 8; ++k) {
            const float a = 6.2831853f * static_cast<float>(k) / 8.f;
            rim.push_back(Vec3(std::cos(a) * sx * w.dice.Range(0.75f, 1.f), 0.f, std::sin(a) * sz * w.dice.Range(0.75f, 1.f)));
        }
        MeshBuilder stain;
        stain.color = Rgb(0.05f, 0.045f, 0.04f);
        stain.AddConvexPolygon(rim, Vec3(0.f, -1.f, 0.f));
        w.lit.Add(stain, at, w.dice.Range(0.f, 180.f));
    }

    // Heaps of crushed cars in faded and rusty colours, and piles of tyres.
    const Vec4 faded[] = {Rgb(0.5f, 0.26f, 0.14f), Rgb(0.3f, 0.36f, 0.45f), Rgb(0.52f, 0.2f, 0.16f),
                          Rgb(0.45f, 0.45f, 0.42f), Rgb(0.3f, 0.4f, 0.28f), Rgb(0.62f, 0.52f, 0.3f)};
    std::vector<MeshBuilder> wrecks, wreckStandIns;
    for (const Vec4& c : faded) {
        wrecks.push_back(worldprops::CrushedCar(c));
        wreckStandIns.push_back(worldprops::CrushedCar(c, true));
    }
    for (float s = 8.f; s < r.length; s += 20.f)
        for (int side : {-1, 1}) {
            if (w.dice.Next() < 0.45f) continue;
            const Vec3 centre = r.Beside(s, side * (r.edge + w.dice.Range(7.f, 22.f))) - Vec3(0.f, 0.25f, 0.f);
            if (!r.Clear(centre, 6.f)) continue;
            const int layers = 2 + w.dice.Pick(3);
            for (int layer = 0; layer < layers; ++layer) {
                // Each layer has one car fewer on a narrower spread, so the heap tapers: 5, 4, 3
                // and 2 cars within 4.5, 3.6, 2.7 and 1.8 m of the centre. Four layers make 14
                // cars.
                const int count = std::max(1, 5 - layer);
                const float spread = 4.5f - layer * 0.9f;
                for (int k = 0; k < count; ++k) {
                    const Vec3 off(w.dice.Range(-spread, spread), layer * 0.68f, w.dice.Range(-spread, spread));
                    const float yaw = w.dice.Range(0.f, 360.f);  // drawn before the pick, as the heaps were laid out
                    const auto pick = static_cast<size_t>(w.dice.Pick(6));
                    w.lit.Add(wrecks[pick], centre + off, yaw, &wreckStandIns[pick]);
                }
            }
        }
    for (float s = 20.f; s < r.length; s += 33.f) {
        const int side = w.dice.Next() < 0.5f ? -1 : 1;
        const Vec3 at = r.Beside(s, side * (r.edge + w.dice.Range(2.5f, 5.f))) - Vec3(0.f, 0.25f, 0.f);
        if (!r.Clear(at, 2.f)) continue;
        // The same count and seed as the full pile, so both versions describe the same heap when
        // the cell switches between them.
        const MeshBuilder standIn = worldprops::TyrePile(10, static_cast<uint32_t>(s), true);
        w.lit.Add(worldprops::TyrePile(10, static_cast<uint32_t>(s)), at, w.dice.Range(0.f, 360.f), &standIn);
    }

    // Cranes with magnets, a rusty fence along the yard's edge.
    const MeshBuilder crane = worldprops::MagnetCrane(18.f, 13.f);
    for (float share : {0.2f, 0.55f, 0.85f}) {
        const float s = r.length * share;
        const int side = share < 0.5f ? 1 : -1;
        const Vec3 at = r.Beside(s, side * (r.edge + 20.f)) - Vec3(0.f, 0.25f, 0.f);
        if (r.Clear(at, 6.f)) w.lit.Add(crane, at, Roadside::Heading(r.Frame(s)) + (side > 0 ? -90.f : 90.f));
    }
    MeshBuilder fence;
    const auto stations = r.layout.Stations(4.f);
    for (int side : {-1, 1})
        for (size_t i = 0; i + 1 < stations.size(); ++i) {
            // The fence stands at 48 m, the width given to Ground above, and at the same drop, so
            // it follows the yard's outer rim. Change these values together.
            const Vec3 a = r.Beside(stations[i], side * (r.edge + 48.f)) - Vec3(0.f, 0.25f, 0.f);
            const Vec3 b = r.Beside(stations[i + 1], side * (r.edge + 48.f)) - Vec3(0.f, 0.25f, 0.f);
            if (!r.Clear(a, 0.f)) continue;
            fence.color = Jitter(w.dice, (i % 3 == 0) ? Rgb(0.45f, 0.25f, 0.13f) : Rgb(0.38f, 0.3f, 0.22f), 0.1f);
            const Vec3 up(0.f, 2.8f, 0.f);
            fence.AddOutwardQuad(a, a + up, b + up, b, r.Frame(stations[i]).position);
            // The second quad repeats the panel facing the other way, as each quad faces one side.
            // Its inner point is the road's position mirrored through `a`, which lies behind the
            // fence as far as the road lies in front.
            fence.AddOutwardQuad(b, b + up, a + up, a, a * 2.f - r.Frame(stations[i]).position);
        }
    w.lit.AddWorld(fence, r.centre);

    w.far.AddWorld(HorizonHills(r, r.radius + 260.f, r.radius + 700.f, 25.f, 80.f, Rgb(0.3f, 0.28f, 0.25f),
                                Rgb(0.4f, 0.37f, 0.33f), w.dice),
                   r.centre);
}

// ---- Cars ---------------------------------------------------------------------------

// Raises dust behind a moving car: the faster, the more.
class DustTrail : public Component {
public:
    ParticleSystem* dust = nullptr;
    RigidBody* body = nullptr;
    float amount = 1.f;  // particles per s at 10 m/s

    // Writes the emission rate each update from the body's full speed. At 10 m/s an amount of 1
    // gives 16 particles a second, and 0.6 gives 9.6. At 3 m/s or less it stops, so a parked or
    // creeping car raises none. With either pointer unset the rate is left as it was.
    void Update() override
    {
        if (!dust || !body) return;
        const float speed = glm::length(body->velocity());
        dust->emission.rateOverTime = speed > 3.f ? amount * speed * 1.6f : 0.f;
    }
};

}  // namespace

TrackWorldLook BuildTrackWorld(Scene& scene, Transform& root, const TrackDefinition& track, const TrackLayout& layout)
{
    // Light and sky are set up for each theme, including Plain and when nothing is being watched.
    BuildLight(scene, track.world);
    const Roadside roadside(track, layout);
    GameObject& worldRoot = scene.CreateGameObject("World", &root);
    World w(scene, worldRoot.transform(), roadside, track.world.seed);
    // Scenery only makes the picture: a race nobody watches goes without.
    const WorldTheme theme = Screen::seen() ? track.world.theme : WorldTheme::Plain;
    switch (theme) {
    case WorldTheme::Plain: break;
    case WorldTheme::Dockyard: BuildDockyard(w); break;
    case WorldTheme::Quarry: BuildQuarry(w); break;
    case WorldTheme::Night: BuildNight(w); break;
    case WorldTheme::Scrapyard: BuildScrapyard(w); break;
    }
    w.Build();
    // Made after the theme has run, because that is what sets the dust amount and the night flag.
    // The materials are shared pointers, so the cars dressed with this look use the same ones.
    if (w.look.dustAmount > 0.f) w.look.dustMaterial = std::make_shared<Material>(ShaderType::Transparent, Vec4(1.f), "Dust");
    if (w.look.night) {
        w.look.carLamps = VertexColoured(ShaderType::Unlit, "CarLamps");
        w.look.headlightPool = std::make_shared<Material>(ShaderType::Glow, Vec4(1.f, 0.92f, 0.75f, 0.7f), "HeadlightPool");
        w.look.headlightPool->SetTexture("_ShadowTex", ProceduralTextures::RadialGlow(64, Vec4(1.f)));
    }
    return w.look;
}

// Takes the look from BuildTrackWorld and should run once per car, as each call adds another set
// of parts. The car needs its RigidBody beforehand, since the dust trail looks it up here. Lamps,
// pools and dust hang under the car's transform and move with it.
void DressCarForWorld(Scene& scene, GameObject& car, const TrackWorldLook& look, float width, float length, bool player)
{
    if (look.night && look.carLamps) {
        GameObject& lamps = scene.CreateGameObject("Lamps", &car.transform());
        lamps.AddComponent<MeshRenderer>(worldprops::CarLamps(width, length, 0.62f).Build("CarLamps"), look.carLamps)
            .castShadows = false;
        GameObject& pool = scene.CreateGameObject("HeadlightPool", &car.transform());
        pool.AddComponent<MeshRenderer>(worldprops::HeadlightPool(width, length).Build("HeadlightPool"), look.headlightPool)
            .castShadows = false;
        // Other cars make do with the lit lamp meshes and the painted pool, so a full grid adds a
        // single moving light.
        if (player) {
            GameObject& beam = scene.CreateGameObject("Headlight", &car.transform());
            // Five metres ahead of the nose, so that the point light falls on the road instead of
            // on the car itself. For a car 4 m long that is z = 7.
            beam.transform().SetLocalPosition({0.f, 1.4f, length * 0.5f + 5.f});
            auto& light = beam.AddComponent<Light>();
            light.type = LightType::Point;
            light.color = {1.f, 0.93f, 0.8f};
            light.intensity = 1.6f;
            light.range = 12.f;
            light.shadows = false;
        }
    }
    if (look.dustAmount > 0.f && look.dustMaterial) {
        GameObject& go = scene.CreateGameObject("Dust", &car.transform());
        // At the tail and turned by 180 degrees, so the dust leaves backwards instead of through
        // the car.
        go.transform().SetLocalPosition({0.f, 0.3f, -length * 0.5f});
        go.transform().SetLocalRotation(math::Euler(-20.f, 180.f, 0.f));
        auto& renderer = go.AddComponent<ParticleRenderer>();
        renderer.material = look.dustMaterial;
        auto& ps = go.AddComponent<ParticleSystem>();
        ps.main.startLifetime = 1.6f;
        ps.main.startSpeed = 1.2f;
        ps.main.startSize = 0.8f;
        ps.main.endSizeFactor = 4.f;
        ps.main.startColor = Vec4(look.dust, 0.35f);
        // Slightly negative gravity lets the puffs drift upwards while they grow to four times
        // their size, from 0.8 to 3.2.
        ps.main.gravityModifier = -0.02f;
        // At a lifetime of 1.6 s the limit is reached at 75 particles a second, which an amount of
        // 1 gives at about 47 m/s; beyond that more speed adds no more dust.
        ps.main.maxParticles = 120;
        // Starts at zero; DustTrail raises it once the car moves.
        ps.emission.rateOverTime = 0.f;
        ps.shape.angle = 35.f;
        ps.shape.radius = width * 0.4f;
        auto& trail = car.AddComponent<DustTrail>();
        trail.dust = &ps;
        trail.body = car.GetComponent<RigidBody>();
        trail.amount = look.dustAmount;
    }
}

}  // namespace wl
