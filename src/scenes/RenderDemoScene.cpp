/*
 * Builds a scene that runs by itself to show the renderer at work: a closed, banked circuit with
 * barriers and props, two cars lapping it, smoke, skid marks, a chase view and a minimap.
 * BuildRenderDemoScene assembles it once, and small components move it from then on. Both cars
 * share one Circuit, and their DemoDrive turns the metres driven into position, heading and wheel
 * angles, with no physics or input. The two cameras follow the player's car in LateUpdate, after
 * the cars have moved in Update.
 */
#include "scenes/RenderDemoScene.h"

#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleRenderer.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/mesh/CarBody.h"
#include "platform/render/mesh/CarParts.h"
#include "platform/render/mesh/Extrude.h"
#include "platform/render/mesh/Props.h"
#include "platform/render/mesh/Shapes.h"

#include <cmath>
#include <random>

namespace wl {

namespace {

// The circuit's centre line, sampled densely, with its running length.
struct Circuit {
    // A closed loop: the last point joins the first, and the first is not repeated at the end.
    std::vector<PathPoint> points;
    std::vector<float> distances;  // m from the start to each point
    float length = 0.f;

    explicit Circuit(std::vector<PathPoint> p) : points(std::move(p))
    {
        for (size_t i = 0; i < points.size(); ++i) {
            // The length is stored before the segment is added, so the list starts at 0 and never
            // falls, which the binary search in At needs. Sides of 10, 15 and 20 m give 0, 10 and
            // 25 with a length of 45, the closing side included.
            distances.push_back(length);
            length += glm::distance(points[i].position, points[(i + 1) % points.size()].position);
        }
    }
    // Position and heading at `d` m along the lap.
    void At(float d, Vec3& pos, Vec3& forward) const
    {
        // Folds any distance into one lap, so callers may let theirs grow for ever. fmod keeps the
        // sign, hence the next line: on a lap of 45 m, -5 becomes 40. The circuit must have a
        // length above zero.
        d = std::fmod(d, length);
        if (d < 0.f) d += length;
        // Finds the first point beyond d and steps back one to the start of the segment. With
        // distances 0, 10 and 25, d = 12 finds 25 and gives index 1. As distances[0] is 0 and d is
        // not negative, the result cannot drop below 0.
        size_t i = static_cast<size_t>(std::upper_bound(distances.begin(), distances.end(), d) - distances.begin()) - 1;
        const Vec3 a = points[i].position, b = points[(i + 1) % points.size()].position;
        // The lower bound keeps the division below from being by zero when two points coincide.
        const float seg = std::max(glm::distance(a, b), 1e-3f);
        pos = glm::mix(a, b, (d - distances[i]) / seg);
        // The heading is that of the whole segment, so it changes in small steps at the points,
        // while the position runs smoothly.
        forward = math::Normalized(b - a);
    }
};

std::shared_ptr<Circuit> MakeCircuit()
{
    // Each entry is a position and a bank in degrees. The lift below ignores the sign of the bank:
    // 4 degrees raise the centre line by 9 * sin(4°), about 0.63 m, and an unbanked point stays at
    // 0.
    const std::vector<PathPoint> controls = {
        {{0, 0, -70}, 0},  {{0, 0, 40}, 0},    {{8, 0, 78}, 3},     {{40, 0, 96}, 4},   {{78, 0, 82}, 3},
        {{92, 0, 48}, 2},  {{86, 0, 10}, -2},  {{96, 0, -30}, -3},  {{86, 0, -78}, 3},  {{52, 0, -104}, 4},
        {{18, 0, -100}, 3},
    };
    auto points = Extrude::Smooth(controls, 14, true);
    // Lift banked stretches so the low edge of the road stays above the ground.
    for (PathPoint& p : points) p.position.y += 9.f * std::sin(glm::radians(std::fabs(p.bank)));
    return std::make_shared<Circuit>(std::move(points));
}

// Drives its object round the circuit at a steady speed, turning the wheels.
class DemoDrive : public Component {
public:
    // Must be set before Start, because Place uses it unchecked. It is shared, so the circuit
    // lives as long as a car still drives on it.
    std::shared_ptr<Circuit> circuit;
    float speed = 24.f;       // m/s
    float distance = 0.f;     // m along the lap
    float laneOffset = 0.f;   // m right of the centre line
    float wheelRadius = 0.34f;
    std::vector<Transform*> wheels;       // spin about their axle
    std::vector<Transform*> frontWheels;  // also steer
    std::vector<TrailRenderer*> skids;

    // A step of zero puts the car on the track without moving it along, so it is in place before
    // the first Update.
    void Start() override { Place(0.f); }
    void Update() override { Place(Time::deltaTime()); }

private:
    void Place(float dt)
    {
        distance += speed * dt;
        Vec3 pos, fwd, ahead, fwdAhead;
        circuit->At(distance, pos, fwd);
        // The heading 6 m further on, compared with the one here, tells how sharply the road is
        // turning.
        circuit->At(distance + 6.f, ahead, fwdAhead);
        // Up cross forward points right in these axes: for a car facing +z it gives +x. A positive
        // laneOffset therefore lies to the right.
        const Vec3 right = math::Normalized(glm::cross(math::Up, fwd));
        transform().SetPosition(pos + right * laneOffset);
        transform().SetRotation(math::LookRotation(fwd));
        // A bend of 10 degrees over the next 6 m steers the wheels by 14, and from 20 degrees on
        // the limit of 28 holds. This is for show only: the path comes from the circuit, not from
        // the wheels.
        const float steer = math::Clamp(math::SignedAngle(fwd, fwdAhead, math::Up) * 1.4f, -28.f, 28.f);
        // Rolling without slip: distance over radius is the angle in radians. At 24 m/s, a radius
        // of 0.34 m and 60 frames per second that is about 67 degrees per frame.
        spin_ += glm::degrees(speed * dt / wheelRadius);
        for (Transform* w : wheels) {
            // The side is read from the wheel's local position, so wheels must be direct children
            // of the car with the left ones at negative x.
            const bool left = w->localPosition().x < 0.f;
            const bool front = std::find(frontWheels.begin(), frontWheels.end(), w) != frontWheels.end();
            // Left wheels carry the half turn that BuildCar gave them. It must be repeated here,
            // because SetLocalRotation replaces the whole rotation.
            const Quat yaw = math::AngleAxis((front ? steer : 0.f) + (left ? 180.f : 0.f), math::Up);
            // The spin is applied first, about the wheel's own axle, and the yaw then turns the
            // spinning wheel. The half turn on the left reverses the axle, so the spin is negated
            // there to make both sides roll forwards.
            w->SetLocalRotation(yaw * math::AngleAxis(left ? -spin_ : spin_, math::Right));
        }
        // Marks are laid once the steering passes 7 degrees, which is a bend of 5 degrees after
        // the factor of 1.4.
        for (TrailRenderer* t : skids) t->emitting = std::fabs(steer) > 7.f;
    }
    float spin_ = 0.f;
};

// Follows a target from behind and above, smoothing its position.
class ChaseCamera : public Component {
public:
    Transform* target = nullptr;
    float distance = 6.8f;  // m behind
    float height = 2.3f;    // m above
    float smoothTime = 0.18f;

    void Start() override { Follow(0.f); }
    void LateUpdate() override { Follow(Time::deltaTime()); }

private:
    void Follow(float dt)
    {
        if (!target) return;
        // The height is taken out of the heading so that the camera does not swing up and down
        // when the car pitches.
        const Vec3 flatFwd = math::Normalized(Vec3(target->forward().x, 0.f, target->forward().z));
        const Vec3 wanted = target->position() - flatFwd * distance + math::Up * height;
        // With a step of zero, as from Start, the camera jumps straight to its place instead of
        // gliding in from wherever it was created. Otherwise SmoothDamp needs velocity_ kept from
        // one frame to the next.
        const Vec3 pos = dt > 0.f ? math::SmoothDamp(transform().position(), wanted, velocity_, smoothTime, dt) : wanted;
        transform().SetPosition(pos);
        // Aims 3 m ahead of the target and 0.9 m above it, so more of the road shows than if the
        // car itself were centred.
        transform().LookAt(target->position() + math::Up * 0.9f + flatFwd * 3.f);
    }
    Vec3 velocity_{0.f};
};

// Top-down view that turns with the target, as a minimap does.
class TopDownFollow : public Component {
public:
    Transform* target = nullptr;
    float height = 80.f;  // m, world height
    void LateUpdate() override
    {
        if (!target) return;
        const Vec3 p = target->position();
        transform().SetPosition({p.x, height, p.z});
        // The right-hand rotation applies first and tips the view straight down; the yaw then
        // turns it with the target, so the car's forward direction points up on the map. Swapped
        // round, the yaw would no longer act about the vertical.
        transform().SetRotation(math::AngleAxis(target->eulerAngles().y, math::Up) * math::AngleAxis(90.f, math::Right));
    }
};

// Exhaust smoke puffs, simulated here and drawn by the ParticleRenderer beside it.
class ExhaustSmoke : public Component {
public:
    float rate = 30.f;     // puffs per s
    float lifetime = 1.1f; // s

    void Update() override
    {
        // Needs a ParticleRenderer on the same object; without one nothing is simulated either.
        auto* pr = GetComponent<ParticleRenderer>();
        if (!pr) return;
        const float dt = Time::deltaTime();
        // Keeps the fraction of a puff between frames. At 60 frames per second 30 puffs per second
        // add 0.5 a frame, so one appears every second frame; after a long frame the loop emits
        // several.
        carry_ += rate * dt;
        while (carry_ >= 1.f) {
            carry_ -= 1.f;
            const Vec3 jitter(Random::Range(-0.3f, 0.3f), Random::Range(0.2f, 0.6f), Random::Range(-0.3f, 0.3f));
            // Puffs are stored in world space and drift backwards at about 2 m/s while rising, so
            // they stay behind as the car drives on.
            puffs_.push_back({transform().position(), -transform().forward() * 2.f + jitter, 0.f});
        }
        // The renderer's list is filled afresh each frame from puffs_, which holds the real state.
        pr->Clear();
        for (auto& p : puffs_) {
            p.age += dt;
            p.pos += p.vel * dt;
            p.vel *= 0.96f;
            const float t = p.age / lifetime;
            // Puffs grow and fade with age: size 0.25 and alpha 0.35 at birth, 0.8 and 0.175 at
            // half their life.
            pr->Add({p.pos, 0.25f + t * 1.1f, Vec4(0.55f, 0.55f, 0.58f, 0.35f * (1.f - t)), p.age * 40.f});
        }
        // Removed after the loop, so the vector is not changed while it is walked. At the default
        // rate and lifetime about 33 puffs are alive at once.
        std::erase_if(puffs_, [&](const Puff& p) { return p.age >= lifetime; });
    }

private:
    struct Puff {
        Vec3 pos, vel;
        float age;
    };
    std::vector<Puff> puffs_;
    float carry_ = 0.f;
};

// Position and yaw are local to the parent, which makes them world values when there is none. Mesh
// and material are shared pointers, so many objects can use the same ones.
GameObject& Place(Scene& s, const std::string& name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat,
                  Vec3 pos, float yaw = 0.f, Transform* parent = nullptr)
{
    auto& go = s.CreateGameObject(name, parent);
    go.transform().SetLocalPosition(pos);
    go.transform().SetLocalRotation(math::AngleAxis(yaw, math::Up));
    go.AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
    return go;
}

struct CarLook {
    int kit, spoiler, wheels;
    std::shared_ptr<Material> paint;
    std::shared_ptr<Material> neon;  // may be null
};

// A car object: body, one kit, one spoiler, four wheels, optional underglow.
GameObject& BuildCar(Scene& s, const std::string& name, const CarBodyShape& shape, const CarLook& look,
                     std::vector<Transform*>& wheelsOut, std::vector<Transform*>& frontOut)
{
    auto& car = s.CreateGameObject(name);
    // Body, trim, kit, spoiler and underglow are all made from the same shape and placed at the
    // car's origin, so the parts fit together without offsets.
    Place(s, "Body", CarBody::Build(shape), look.paint, {0, 0, 0}, 0.f, &car.transform());
    auto trim = std::make_shared<Material>(ShaderType::Standard, Vec4(1.f), "CarTrim");
    trim->SetFloat("_Glossiness", 0.8f);
    Place(s, "Trim", CarBody::BuildTrim(shape), trim, {0, 0, 0}, 0.f, &car.transform());
    Place(s, "Kit", CarParts::BodyKit(look.kit, shape), look.paint, {0, 0, 0}, 0.f, &car.transform());
    Place(s, "Spoiler", CarParts::Spoiler(look.spoiler, shape), look.paint, {0, 0, 0}, 0.f, &car.transform());
    auto rubber = std::make_shared<Material>(ShaderType::Standard, Vec4(1.f), "Wheel");
    rubber->SetFloat("_Glossiness", 0.35f);
    const auto wheelMesh = CarParts::Wheel(look.wheels, shape.wheelRadius, shape.wheelWidth);
    const CarLayout l = CarBody::Layout(shape);
    const std::pair<const char*, Vec3> corners[] = {
        {"WheelFL", l.wheelFL}, {"WheelFR", l.wheelFR}, {"WheelRL", l.wheelRL}, {"WheelRR", l.wheelRR}};
    for (auto& [wname, pos] : corners) {
        // The four wheels share one mesh; those on the left are turned by 180 degrees so the same
        // face points outwards on both sides.
        auto& w = Place(s, wname, wheelMesh, rubber, pos, pos.x < 0.f ? 180.f : 0.f, &car.transform());
        // Appends without clearing, so each car needs its own empty vectors. A front wheel goes
        // into both lists, as DemoDrive expects: it walks wheels and looks each one up in
        // frontWheels.
        wheelsOut.push_back(&w.transform());
        if (pos.z > 0.f) frontOut.push_back(&w.transform());
    }
    if (look.neon) {
        auto& glow = Place(s, "Neon", CarParts::UnderglowCard(shape), look.neon, {0, 0, 0}, 0.f, &car.transform());
        // The card only fakes light on the ground, so it must not throw a shadow there.
        glow.GetComponent<MeshRenderer>()->castShadows = false;
    }
    return car;
}

}  // namespace

void BuildRenderDemoScene(Scene& scene)
{
    // Named so that it lasts until the end of the function; an unnamed temporary would end on this
    // very line.
    Scene::BuildScope scope(scene);
    auto& settings = Renderer::Of(scene).settings;
    settings.fogStartDistance = 70.f;
    // The fog is complete at 380 m, well before the main camera's far plane at 600, so distant
    // ground fades out instead of being cut off.
    settings.fogEndDistance = 380.f;

    auto& sun = scene.CreateGameObject("Sun");
    sun.transform().SetEulerAngles({40.f, 150.f, 0.f});
    auto& light = sun.AddComponent<Light>();
    light.shadowDistance = 70.f;

    const auto circuit = MakeCircuit();

    // Ground.
    auto grass = std::make_shared<Material>(ShaderType::Standard, Vec4(1.f), "Grass");
    grass->SetMainTexture(ProceduralTextures::Grass(256));
    grass->SetFloat("_Glossiness", 0.f);
    // Lies 2 cm below zero so that it does not flicker through the flat stretches of road.
    Place(scene, "Ground", Shapes::Plane(900.f, 900.f, 8, 110.f), grass, {40, -0.02f, 0});

    // Road with kerbs, then barriers on both sides.
    auto asphalt = std::make_shared<Material>(ShaderType::Standard, Vec4(1.f), "Asphalt");
    asphalt->SetMainTexture(ProceduralTextures::Asphalt(256));
    asphalt->mainTextureScale = Vec2(0.5f);
    asphalt->SetFloat("_Glossiness", 0.08f);
    Place(scene, "Road", Extrude::AlongPath(circuit->points, Extrude::RoadProfile(12.f, 1.3f), true), asphalt,
          {0, 0, 0}).GetComponent<MeshRenderer>()->castShadows = false;
    auto concrete = std::make_shared<Material>(ShaderType::Standard, Vec4(1.f), "Barrier");
    concrete->SetFloat("_Glossiness", 0.05f);
    auto barrierProfile = Extrude::BarrierProfile(0.95f, {0.86f, 0.86f, 0.84f, 1.f});
    // The stripes belong to the profile, so they have to be set on its points before it is
    // extruded.
    for (auto& p : barrierProfile) {
        p.altColor = Vec4(0.80f, 0.14f, 0.12f, 1.f);
        p.stripeLength = 4.f;
    }
    Place(scene, "BarrierOuter", Extrude::AlongPath(Extrude::Offset(circuit->points, -8.6f, true), barrierProfile, true),
          concrete, {0, 0, 0});
    Place(scene, "BarrierInner",
          Extrude::AlongPath(Extrude::Offset(circuit->points, 8.6f, true), Extrude::GuardRailProfile(0.9f), true),
          concrete, {0, 0, 0});

    // Props.
    auto props = std::make_shared<Material>(ShaderType::Standard, Vec4(1.f), "Props");
    props->SetFloat("_Glossiness", 0.15f);
    // Stands across the first straight, which runs along x = 0 from z = -70 to 40.
    Place(scene, "FinishGate", Props::FinishGate(19.f, 6.5f), props, {0, 0, -20});
    const auto cone = Props::TrafficCone();
    for (int i = 0; i < 7; ++i)
        Place(scene, "Cone", cone, props, {-7.6f + (i % 2) * 0.4f, 0, 6.f + i * 2.4f}, i * 23.f);
    for (int i = 0; i < 5; ++i) Place(scene, "Cone", cone, props, {4.5f, 0, 30.f + i * 1.2f}, i * 11.f);
    const auto tyres = Props::TyreStack(4);
    const auto tyresBlue = Props::TyreStack(3, 0.36f, {0.15f, 0.35f, 0.85f, 1.f});
    for (int i = 0; i < 6; ++i) Place(scene, "Tyres", i % 2 ? tyres : tyresBlue, props, {12.f + i * 0.78f, 0, 58.f + i * 1.4f});
    const auto crate = Props::Crate(1.2f);
    Place(scene, "Crate", crate, props, {-11.f, 0, -38.f}, 12.f);
    Place(scene, "Crate", crate, props, {-12.4f, 0, -36.8f}, -20.f);
    // Raised by 1.2 m, the size of a crate, so it rests on top of the other two.
    Place(scene, "Crate", crate, props, {-11.6f, 1.2f, -37.5f}, 40.f);
    const auto lamp = Props::LampPost(7.f);
    for (int i = 0; i < 6; ++i) Place(scene, "Lamp", lamp, props, {-11.5f, 0, -60.f + i * 22.f});
    auto rampMat = std::make_shared<Material>(ShaderType::Standard, Vec4(1.f), "Ramp");
    rampMat->SetMainTexture(ProceduralTextures::Stripes(64, {0.95f, 0.75f, 0.1f, 1.f}, {0.1f, 0.1f, 0.1f, 1.f}, 3, 0.5f));
    Place(scene, "Ramp", Shapes::Ramp(4.f, 6.f, 1.1f), rampMat, {-20.f, 0, 10.f}, 90.f);
    // A fixed seed keeps the trees in the same places from run to run.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0.f, 1.f);
    const auto treeA = Props::Tree(7.f, 1), treeB = Props::Tree(5.5f, 4);
    for (int i = 0; i < 60; ++i) {
        // A ring of trees 150 to 270 m from the point (45, 0). The circuit's control points reach
        // about 104 m from there, so no tree lands on the road.
        const float a = u(rng) * 2.f * math::Pi, r = 150.f + u(rng) * 120.f;
        Place(scene, "Tree", i % 2 ? treeA : treeB, props, {45.f + std::cos(a) * r, 0, std::sin(a) * r}, u(rng) * 360.f);
    }
    for (int i = 0; i < 14; ++i)  // a grove inside the loop
        Place(scene, "Tree", i % 3 ? treeA : treeB, props, {36.f + u(rng) * 30.f, 0, -40.f + u(rng) * 90.f}, u(rng) * 360.f);

    // The player's car: striped paint, sport kit, GT wing, neon underglow.
    CarBodyShape shape;
    auto paint = std::make_shared<Material>(ShaderType::Standard, Vec4(1.f), "CarPaint");
    paint->SetMainTexture(ProceduralTextures::Stripes(128, {0.86f, 0.16f, 0.10f, 1.f}, {0.96f, 0.96f, 0.94f, 1.f}, 2, 0.55f));
    paint->SetFloat("_Glossiness", 0.7f);
    auto neon = std::make_shared<Material>(ShaderType::Glow, Vec4(1.f), "CarNeon");
    neon->SetTexture("_ShadowTex", ProceduralTextures::RadialGlow(64, {0.1f, 0.9f, 1.f, 1.f}));
    std::vector<Transform*> wheels, front;
    auto& car = BuildCar(scene, "PlayerCar", shape, {1, 2, 1, paint, neon}, wheels, front);
    car.tag = "Player";
    auto& drive = car.AddComponent<DemoDrive>();
    drive.circuit = circuit;
    drive.distance = 90.f;
    drive.laneOffset = 1.5f;
    // Taken from the shape the wheels were built with, so that their spin matches the speed over
    // the ground.
    drive.wheelRadius = shape.wheelRadius;
    drive.wheels = wheels;
    drive.frontWheels = front;
    auto skidMat = std::make_shared<Material>(ShaderType::Transparent, Vec4(1.f), "Skid");
    const CarLayout layout = CarBody::Layout(shape);
    for (const Vec3& w : {layout.wheelRL, layout.wheelRR}) {
        auto& mark = scene.CreateGameObject("Skid", &car.transform());
        // Hung from the car at the rear wheels but at ground height, so each trail follows its
        // wheel.
        mark.transform().SetLocalPosition({w.x, 0.f, w.z});
        auto& trail = mark.AddComponent<TrailRenderer>();
        trail.material = skidMat;
        trail.startWidth = trail.endWidth = shape.wheelWidth * 0.9f;
        trail.surfaceNormal = math::Up;
        // Lifts the mark 4.5 cm along the surface normal so that it does not sink into the road.
        trail.heightOffset = 0.045f;
        // DemoDrive switches these trails on and off. The opponent gets none, and its loop over
        // skids then does nothing.
        drive.skids.push_back(&trail);
    }
    auto& exhaust = scene.CreateGameObject("Exhaust", &car.transform());
    exhaust.transform().SetLocalPosition({0.45f, 0.25f, layout.rearZ - 0.1f});
    auto& smoke = exhaust.AddComponent<ParticleRenderer>();
    smoke.material = std::make_shared<Material>(ShaderType::Transparent, Vec4(1.f), "Smoke");
    // Has to sit beside the ParticleRenderer, which it looks up on its own object.
    exhaust.AddComponent<ExhaustSmoke>();

    // An opponent ahead in another colour and kit.
    CarBodyShape coupe = shape;
    coupe.height = 1.24f;
    coupe.noseHeight = 0.6f;
    coupe.cabinRoofFront = 0.55f;
    auto bluePaint = std::make_shared<Material>(ShaderType::Standard, Vec4(0.12f, 0.34f, 0.86f, 1.f), "OpponentPaint");
    bluePaint->SetFloat("_Glossiness", 0.75f);
    std::vector<Transform*> w2, f2;
    auto& rival = BuildCar(scene, "Opponent", coupe, {2, 1, 2, bluePaint, nullptr}, w2, f2);
    rival.tag = "Enemy";
    auto& rivalDrive = rival.AddComponent<DemoDrive>();
    rivalDrive.circuit = circuit;
    // Starts 26 m ahead of the player's 90 and drives 1 m/s slower, so the player draws level
    // after about 26 s. The lanes, 2 m to the left and 1.5 m to the right, let the cars pass side
    // by side.
    rivalDrive.distance = 116.f;
    rivalDrive.laneOffset = -2.f;
    rivalDrive.speed = 23.f;
    rivalDrive.wheelRadius = coupe.wheelRadius;
    rivalDrive.wheels = w2;
    rivalDrive.frontWheels = f2;

    // Cameras: chase view, and a minimap in the top-right corner.
    auto& camGo = scene.CreateGameObject("Main Camera");
    camGo.tag = "MainCamera";
    auto& cam = camGo.AddComponent<Camera>();
    cam.fieldOfView = 58.f;
    cam.farClipPlane = 600.f;
    camGo.AddComponent<ChaseCamera>().target = &car.transform();

    auto& mapGo = scene.CreateGameObject("MiniMapCamera");
    auto& map = mapGo.AddComponent<Camera>();
    map.orthographic = true;
    map.orthographicSize = 45.f;
    // Fractions of the screen: from 0.78 to 0.98 across and from 0.66 to 0.97 up.
    map.rect = {0.78f, 0.66f, 0.2f, 0.31f};
    map.depth = 1.f;
    map.clearFlags = CameraClearFlags::SolidColor;
    map.backgroundColor = {0.16f, 0.24f, 0.14f, 1.f};
    map.nearClipPlane = 1.f;
    // Seen from a height of 80 m, both the ground and the marker at about 70 m lie between the
    // near plane at 1 and this one.
    map.farClipPlane = 200.f;
    mapGo.AddComponent<TopDownFollow>().target = &car.transform();
    // The marker only the minimap sees.
    auto marker = std::make_shared<Material>(ShaderType::Unlit, Vec4(1.f, 0.85f, 0.1f, 1.f), "MapMarker");
    MeshBuilder arrow;
    // A flat triangle with its tip towards +z, the car's forward direction.
    arrow.AddFlatTriangle({-2.5f, 0, -2.5f}, {0, 0, 3.5f}, {2.5f, 0, -2.5f});
    // A child of the car, so it moves and turns with it. At 70 m up it stays below the minimap
    // camera and above the trees, which would otherwise hide it.
    auto& markerGo = Place(scene, "MapMarker", arrow.Build("Arrow"), marker, {0, 70.f, 0}, 0.f, &car.transform());
    markerGo.layer = 9;
    // Clears bit 9, the marker's layer, from the chase view; the minimap camera keeps its default
    // mask. Layer and bit have to change together.
    cam.cullingMask = ~(1u << 9);
}

}  // namespace wl
