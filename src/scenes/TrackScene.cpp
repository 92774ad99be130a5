#include "scenes/TrackScene.h"

#include "data/DBManager.h"
#include "data/Economy.h"
#include "data/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/MusicPlayer.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/mesh/Extrude.h"
#include "platform/render/mesh/MeshBuilder.h"
#include "platform/render/mesh/Props.h"
#include "platform/render/mesh/Shapes.h"
#include "platform/ui/Button.h"
#include "race/CarSpawn.h"
#include "race/RaceCars.h"
#include "race/FinishLine.h"
#include "race/PenaltyNotice.h"
#include "race/Opponents.h"
#include "race/RaceComplete.h"
#include "samples/BrakeLight.h"
#include "samples/CarAudio.h"
#include "samples/TyreSqueal.h"
#include "samples/PlayerAutopilot.h"
#include "scenes/RaceHud.h"
#include "samples/SpeedPlan.h"
#include "samples/WaypointCircuit.h"
#include "samples/WaypointProgressTracker.h"
#include "samples/WheelEffectsSample.h"
#include "scenes/TrackCatalogue.h"
#include "scenes/TrackSceneGeometry.h"
#include "scenes/TrackWorld.h"
#include "vehicles/CarAIControl.h"
#include "vehicles/CarController.h"
#include "vehicles/CarDefinition.h"
#include "vehicles/CarLivery.h"
#include "vehicles/CarPaints.h"
#include "vehicles/CarPrefabs.h"
#include "vehicles/DamageIA.h"
#include "vehicles/Obstacle.h"
#include "vehicles/btnControl.h"
#include "vehicles/effects/ParticleSystem.h"

#include <cmath>

namespace wl {

namespace {

Vec4 Opaque(Vec3 c) { return Vec4(c, 1.f); }

// Opponents' driving: the grip their pace is planned with, and how their drivers
// steer at and slow for the target their trackers keep ahead of them.
constexpr float kOpponentCorneringGrip = 5.f;     // m/s²
constexpr float kOpponentBrakingGrip = 4.f;       // m/s²
constexpr float kOpponentSteerSensitivity = 0.02f;  // steering per degree of target bearing
constexpr float kOpponentCautiousDistance = 40.f;   // m
// m of route per piece of road and of barrier collider: barriers in short pieces, so
// their boxes stay close to them on a bend and a car in the middle of the road meets
// none of them; the road in longer ones.
constexpr float kRoadPiece = 60.f;
constexpr float kBarrierPiece = 30.f;
constexpr float kJumpSpeed = 20.f;                  // m/s over a ramp and its landing, for every driver

std::vector<SpeedLimit> JumpLimits(const TrackDefinition& track)
{
    std::vector<SpeedLimit> limits;
    for (const RampDefinition& r : track.ramps)
        limits.push_back({r.at.s - 5.f, r.at.s + r.length + r.top + r.down + 30.f, kJumpSpeed});
    return limits;
}

// Materials shared by everything one track scene builds.
struct TrackMaterials {
    std::shared_ptr<Material> road = std::make_shared<Material>(ShaderType::Standard, Vec4(1.f), "Road");
    std::shared_ptr<Material> props = std::make_shared<Material>(ShaderType::Standard, Vec4(1.f), "Props");
    std::shared_ptr<Material> barrier;
    std::shared_ptr<Material> ground;
    std::shared_ptr<Material> smoke = std::make_shared<Material>(ShaderType::Transparent, Vec4(0.8f, 0.8f, 0.8f, 0.5f), "TyreSmoke");
    std::shared_ptr<Material> skid = std::make_shared<Material>(ShaderType::Transparent, Vec4(1.f), "SkidMark");

    explicit TrackMaterials(const TrackDefinition& t)
        : barrier(std::make_shared<Material>(ShaderType::Standard, Opaque(t.visuals.barrierColor), "Barrier")),
          ground(std::make_shared<Material>(ShaderType::Standard, Opaque(t.visuals.groundColor), "Ground"))
    {
        road->color = Opaque(t.visuals.roadColor * 2.5f);  // the road profile's vertex colours are dark already
        ground->SetFloat("_Glossiness", 0.f);
        // After everything that stands on it, so only the ground that shows is shaded.
        ground->renderQueue = 1;
    }
};

std::shared_ptr<Mesh> FlatShaded(const TriangleMesh& tris, const std::string& name)
{
    MeshBuilder b;
    for (size_t i = 0; i + 2 < tris.indices.size(); i += 3)
        b.AddFlatTriangle(tris.vertices[tris.indices[i]], tris.vertices[tris.indices[i + 1]], tris.vertices[tris.indices[i + 2]]);
    return b.Build(name);
}

// A static collider of triangles, unseen.
GameObject& StaticCollider(Scene& scene, Transform& parent, const std::string& name, const TriangleMesh& tris)
{
    GameObject& go = scene.CreateGameObject(name, &parent);
    go.AddComponent<MeshCollider>().SetMesh(tris.vertices, tris.indices);
    return go;
}

// A static surface: triangle collider and, for the eye, the same triangles or a nicer mesh.
GameObject& StaticSurface(Scene& scene, Transform& parent, const std::string& name, const TriangleMesh& tris,
                          std::shared_ptr<Mesh> look, std::shared_ptr<Material> material)
{
    GameObject& go = scene.CreateGameObject(name, &parent);
    go.AddComponent<MeshCollider>().SetMesh(tris.vertices, tris.indices);
    go.AddComponent<MeshRenderer>(look ? std::move(look) : FlatShaded(tris, name), std::move(material));
    return go;
}

void BuildRoad(Scene& scene, Transform& root, const TrackDefinition& track, const TrackLayout& layout,
               const TrackMaterials& mats)
{
    // The road as seen: the renderer's road profile swept along the same frames
    // as the collider, so kerbs and lines sit where the surface is. Only where
    // someone watches.
    if (Screen::seen()) {
        std::vector<PathPoint> path;
        for (float s : layout.Stations(2.f)) {
            if (track.closed && !path.empty() && s >= layout.Stations(2.f).back()) break;  // the loop joins itself
            path.push_back({layout.FrameAt(s).position, layout.BankAt(s)});
        }
        auto roadLook = Extrude::AlongPath(path, Extrude::RoadProfile(track.roadWidth, 0.8f), track.closed);
        scene.CreateGameObject("RoadSurface", &root).AddComponent<MeshRenderer>(roadLook, mats.road);
        auto barrierLook = [&](int side) {
            GameObject& go = scene.CreateGameObject(side < 0 ? "BarrierLeftSurface" : "BarrierRightSurface", &root);
            go.AddComponent<MeshRenderer>(FlatShaded(layout.Barrier(side), go.name), mats.barrier);
        };
        barrierLook(-1);
        barrierLook(1);
    }
    // Colliders in pieces along the route, so a wheel's ray or a car's contacts only
    // search the piece of road around them.
    const float length = layout.Stations(2.f).back();
    auto inPieces = [&](float pieceLength, auto&& build) {
        const int pieces = std::max(1, static_cast<int>(std::ceil(length / pieceLength)));
        for (int i = 0; i < pieces; ++i)
            build(length * static_cast<float>(i) / static_cast<float>(pieces),
                  length * static_cast<float>(i + 1) / static_cast<float>(pieces));
    };
    inPieces(kRoadPiece, [&](float from, float to) { StaticCollider(scene, root, "Road", layout.Road(2.f, from, to)); });
    inPieces(kBarrierPiece, [&](float from, float to) {
        StaticCollider(scene, root, "BarrierLeft", layout.Barrier(-1, 2.f, from, to));
        StaticCollider(scene, root, "BarrierRight", layout.Barrier(1, 2.f, from, to));
    });
    if (!track.closed) {
        StaticSurface(scene, root, "WallStart", layout.EndWall(0.f), nullptr, mats.barrier);
        StaticSurface(scene, root, "WallEnd", layout.EndWall(length), nullptr, mats.barrier);
    }

    // Ground under everything, a little below the lowest point of the road.
    const Vec3 lo = layout.boundsMin(), hi = layout.boundsMax();
    const Vec3 centre = (lo + hi) * 0.5f;
    const Vec3 size(hi.x - lo.x + 400.f, 1.f, hi.z - lo.z + 400.f);
    GameObject& ground = scene.CreateGameObject("Ground", &root);
    ground.transform().SetPosition({centre.x, lo.y - 2.f, centre.z});
    auto& box = ground.AddComponent<BoxCollider>();
    box.SetCenter({0.f, -0.5f, 0.f});
    box.SetSize(size);
    GameObject& groundLook = scene.CreateGameObject("GroundSurface", &ground.transform());
    groundLook.AddComponent<MeshRenderer>(Shapes::Plane(size.x, size.z, 8, size.x / 8.f), mats.ground);

    for (size_t i = 0; i < track.ramps.size(); ++i)
        StaticSurface(scene, root, "Ramp" + std::to_string(i + 1), layout.Ramp(track.ramps[i]), nullptr, mats.barrier);
}

void BuildObstacles(Scene& scene, Transform& root, const TrackDefinition& track, const TrackLayout& layout,
                    const TrackMaterials& mats)
{
    GameObject& parent = scene.CreateGameObject("Obstacles", &root);
    int index = 0;
    for (const ObstacleDefinition& o : track.obstacles) {
        const TrackFrame f = layout.FrameAt(o.at.s);
        GameObject& go = scene.CreateGameObject("Obstacle" + std::to_string(++index), &parent.transform());
        go.tag = "Obstacle";
        go.AddComponent<Obstacle>();
        const Quat facing = math::LookRotation(f.forward, f.up) * math::AngleAxis(o.yaw, math::Up);
        const Vec3 base = f.position + f.right * o.at.lateral;
        const float lift = o.movable ? 0.02f : 0.f;  // loose things settle onto the road
        if (o.shape == ObstacleShape::Box) {
            go.transform().SetPositionAndRotation(base + f.up * (o.size.y * 0.5f + lift), facing);
            go.AddComponent<BoxCollider>().SetSize(o.size);
            go.AddComponent<MeshRenderer>(Shapes::ChamferBox(o.size, 0.05f, Opaque(o.color)), mats.props);
        } else {
            go.transform().SetPositionAndRotation(base + f.up * lift, facing);
            auto mesh = Shapes::Cylinder(o.size.x * 0.5f, o.size.y, 16, Opaque(o.color));
            std::vector<Vec3> hull;
            for (const Vertex& v : mesh->vertices) hull.push_back(v.position);
            std::vector<uint32_t> indices(mesh->indices.begin(), mesh->indices.end());
            auto& collider = go.AddComponent<MeshCollider>();
            collider.SetMesh(std::move(hull), std::move(indices));
            collider.SetConvex(true);
            go.AddComponent<MeshRenderer>(std::move(mesh), mats.props);
        }
        if (o.movable) go.AddComponent<RigidBody>().SetMass(o.mass);
    }
}

void BuildFinish(Scene& scene, Transform& root, const TrackDefinition& track, const TrackLayout& layout,
                 const std::vector<CarDefinition>& cars, TrackScene& out)
{
    const TrackFrame f = layout.FrameAt(track.finish.s);
    GameObject& go = scene.CreateGameObject("FinishLine", &root);
    // Sensor rays pass through it: the opponents should not swerve for a line on the road.
    go.layer = Physics::IgnoreRaycastLayer;
    // A car's hull and cabin are separate colliders, and the line counts every
    // collider that enters it: it reaches from under the road up into the hulls of
    // every car but stops below their cabins, so each car enters it once.
    float top = 1.f;
    for (const CarDefinition& car : cars) top = std::min(top, car.body.shape.beltHeight - 0.2f);
    const float bottom = -1.f;
    go.transform().SetPositionAndRotation(f.position + f.up * ((top + bottom) * 0.5f), math::LookRotation(f.forward, f.up));
    auto& trigger = go.AddComponent<BoxCollider>();
    trigger.SetSize({layout.barrierInset() * 2.f, top - bottom, track.finish.depth});
    trigger.SetIsTrigger(true);
    auto& finish = go.AddComponent<FinishLine>();
    finish.ChronometerUI = out.ui.chronometerUI;
    PenaltyNotice* notice = out.ui.penaltyNotice;
    finish.onPenalty.AddListener([notice](const std::string& name) {
        if (notice) notice->Show(name, FinishLine::kPenalty);
    });
    out.finishLine = &finish;

    GameObject& gate = scene.CreateGameObject("FinishGate", &root);
    gate.transform().SetPositionAndRotation(f.position, math::LookRotation(f.forward, f.up));
    gate.AddComponent<MeshRenderer>(Props::FinishGate(layout.barrierInset() * 2.f + 1.f, track.finish.height + 1.f),
                                    std::make_shared<Material>(ShaderType::Standard, Vec4(1.f), "FinishGate"));
}

// Pose of a car standing on a route placement, facing along the route.
void CarPose(const TrackLayout& layout, const RoutePlacement& at, Vec3& position, Quat& rotation)
{
    const TrackFrame f = layout.FrameAt(at.s);
    position = f.position + f.right * at.lateral + f.up * 0.1f;
    rotation = math::LookRotation(f.forward, f.up);
}

// Smoke, skid sound and skid marks for each wheel of an opponent car.
void AddWheelEffects(Scene& scene, GameObject& car, CarController& drivetrain, const TrackMaterials& mats)
{
    GameObject& smokeGo = scene.CreateGameObject("TyreSmoke", &car.transform());
    auto& smoke = smokeGo.AddComponent<ParticleSystem>();
    smoke.main.loop = true;
    smoke.main.playOnAwake = false;
    smoke.main.startLifetime = 1.2f;
    smoke.main.startSpeed = 0.6f;
    smoke.main.startSize = 0.7f;
    smoke.main.endSizeFactor = 2.5f;
    smoke.main.startColor = Vec4(0.85f, 0.85f, 0.85f, 0.5f);
    smoke.main.gravityModifier = -0.03f;
    smoke.main.maxParticles = 200;
    smoke.emission.rateOverTime = 0.f;  // puffs only when a wheel slips
    smoke.shape.angle = 60.f;
    smokeGo.AddComponent<ParticleRenderer>().material = mats.smoke;

    for (int i = 0; i < 4; ++i) {
        WheelCollider* wheel = drivetrain.m_WheelColliders[static_cast<size_t>(i)];
        if (!wheel) continue;
        GameObject& host = wheel->gameObject();
        auto& effects = host.AddComponent<WheelEffectsSample>();
        effects.wheel = wheel;
        effects.skidParticles = &smoke;
        auto& source = host.AddComponent<AudioSource>();
        source.clip = AudioClips::Get("skid");
        source.loop = true;
        source.spatialBlend = 1.f;
        source.minDistance = 6.f;
        effects.skidSource = &source;
        if (i >= 2) {  // skid marks from the rear wheels, which slide the most
            GameObject& trailGo = scene.CreateGameObject("SkidTrail", nullptr);
            auto& trail = trailGo.AddComponent<TrailRenderer>();
            trail.material = mats.skid;
            trail.emitting = false;
            trail.time = 4.f;
            trail.minVertexDistance = 1.f;  // m: marks made of fewer, longer pieces
            effects.skidTrail = &trail;
        }
        drivetrain.m_WheelEffects[static_cast<size_t>(i)] = &effects;
    }
}

// Engine sound and brake lights, on any car.
void AddEngineAndBrakeLights(GameObject& car, const CarBodyShape& shape)
{
    car.AddComponent<CarAudio>();
    // Opponents' tyres sound through their wheel effects; the player's car squeals here.
    if (!car.GetComponent<CarController>()) car.AddComponent<TyreSqueal>();
    BrakeLight::Attach(car, shape);
}

void BuildOpponents(Scene& scene, const TrackDefinition& track, const TrackLayout& layout,
                    const std::vector<CarDefinition>& cars, int count, const TrackMaterials& mats,
                    const TrackWorldLook& world, TrackScene& out)
{
    GameObject& parent = scene.CreateGameObject("Opponents");
    out.opponents = &parent.AddComponent<Opponents>();
    GameObject& targets = scene.CreateGameObject("OpponentTargets");
    auto plan = std::make_shared<SpeedPlan>(*out.circuit, kOpponentCorneringGrip * track.opponents.pace,
                                            kOpponentBrakingGrip * track.opponents.pace, 45.f);
    for (const SpeedLimit& limit : JumpLimits(track)) plan->Limit(limit);
    std::shared_ptr<const SpeedPlan> pace = plan;
    for (int i = 0; i < count; ++i) {
        const int carIndex = track.opponents.cars[static_cast<size_t>(i) % track.opponents.cars.size()];
        const CarDefinition& def = cars[static_cast<size_t>(carIndex)];
        Vec3 position;
        Quat rotation;
        CarPose(layout, track.grid[static_cast<size_t>(i)], position, rotation);
        GameObject& car = scene.Instantiate(OpponentCarPrefab(def), position, rotation, &parent.transform());
        car.name = "Opponent" + std::to_string(i + 1) + " " + def.name;

        GameObject& target = scene.CreateGameObject("Target" + std::to_string(i + 1), &targets.transform());
        auto& tracker = car.AddComponent<WaypointProgressTracker>();
        tracker.circuit = out.circuit;
        tracker.target = &target.transform();
        tracker.lookAheadForTargetOffset *= track.opponents.lookAhead;
        tracker.lookAheadForTargetFactor *= track.opponents.lookAhead;
        tracker.speedPlan = pace;
        if (!track.opponents.aggression.empty())
            tracker.aggression = track.opponents.aggression[std::min(static_cast<size_t>(i), track.opponents.aggression.size() - 1)];
        tracker.laneLimit = std::max(0.f, track.roadWidth * 0.5f - 2.f);
        tracker.keepsDistance = true;

        auto* driver = car.GetComponent<CarAIControl>();
        driver->SetTarget(&target.transform());
        tracker.driver = driver;
        driver->m_SteerSensitivity = kOpponentSteerSensitivity;
        driver->m_CautiousMaxDistance = kOpponentCautiousDistance;
        // On a sprint the route ends past the finish: the cars pull up at its end.
        driver->m_StopWhenTargetReached = !track.closed;
        driver->m_LateralWanderDistance = std::min(driver->m_LateralWanderDistance, track.roadWidth * 0.1f);
        if (auto* damage = car.GetComponent<DamageIA>()) damage->waypointProgressTracker = &tracker;
        if (auto* drivetrain = car.GetComponent<CarController>()) AddWheelEffects(scene, car, *drivetrain, mats);
        AddEngineAndBrakeLights(car, def.body.shape);
        DressCarForWorld(scene, car, world, def.body.shape.width, def.body.shape.length, false);
        const PaintChoice& livery = carpaint::OpponentLivery(i);
        if (auto* own = car.GetComponent<CarLivery>()) own->Wear(livery);
        AddMiniMapMarker(scene, car.transform(), livery.color);
        out.opponentCars.push_back(&car);
    }
}

// The six driving buttons remember whether they are held: their press and release
// events drive a btnControl on the same object (unless the overlay has one already).
void BindDrivingButtons(const RaceUI& ui)
{
    for (const char* name : {"btnThrottle", "btnBrake", "btnLeft", "btnRight", "btnBoost", "btnHandbrake"}) {
        Transform* t = ui.drivingButtons ? ui.drivingButtons->transform().Find(name) : nullptr;
        if (!t && ui.carUI) t = ui.carUI->transform().Find(name);
        if (!t || t->gameObject().GetComponent<btnControl>()) continue;
        auto* button = t->gameObject().GetComponent<Button>();
        if (!button) continue;
        btnControl* control = &t->gameObject().AddComponent<btnControl>();
        button->onPointerDown.AddListener([control] { control->pressDown(); });
        button->onPointerUp.AddListener([control] { control->pressUp(); });
    }
}

// The garage's cars with the performance stage chosen for each (its stored key),
// as far as the stages bought for it go.
std::vector<CarDefinition> StagedPlayerCars(const std::vector<CarDefinition>& cars, DBManager& store)
{
    std::vector<CarDefinition> staged = cars;
    for (size_t i = 0; i < staged.size(); ++i) {
        const int chosen = Settings::GetInt(SettingsKeys::PerformanceStage(static_cast<int>(i)), 0);
        if (chosen <= 0 || staged[i].stages.empty()) continue;
        int owned = 0;
        try {
            owned = store.StagesBought(static_cast<int32_t>(i) + 1);
        } catch (const std::exception& e) {
            Log::Warning(std::string("The stages bought can't be read; the cars race at stage 0: ") + e.what());
            return staged;
        }
        const int stage = std::min(chosen, owned);
        if (stage < chosen)
            Log::Info("Car " + std::to_string(i) + ": stage " + std::to_string(chosen) + " chosen, " + std::to_string(owned) +
                      " bought");
        staged[i].player = StagedDrive(cars[i], stage);
    }
    return staged;
}

}  // namespace

TrackScene BuildTrackScene(Scene& scene, const TrackDefinition& track, const TrackSceneOptions& options)
{
    const std::vector<CarDefinition> cars = LoadCarDefinitions(DefaultCarsFile());
    for (size_t i = 0; i < track.opponents.cars.size(); ++i)
        if (track.opponents.cars[i] >= static_cast<int>(cars.size()))
            throw TrackDefinitionError(track.sceneName + ": opponents.cars[" + std::to_string(i) + "] is car " +
                                       std::to_string(track.opponents.cars[i]) + " but the garage has only " +
                                       std::to_string(cars.size()) + " cars");
    const int gridSlots = static_cast<int>(track.grid.size());
    int opponentCount = options.opponents.value_or(track.opponents.count);
    if (opponentCount > gridSlots) {
        Log::Warning(track.sceneName + " has " + std::to_string(gridSlots) + " grid slots; racing " +
                     std::to_string(gridSlots) + " opponents instead of " + std::to_string(opponentCount));
        opponentCount = gridSlots;
    }
    opponentCount = std::max(opponentCount, 0);

    Scene::BuildScope scope(scene);
    TrackScene out;
    TrackMaterials mats(track);

    GameObject& root = scene.CreateGameObject("Track");
    GameObject& circuitGo = scene.CreateGameObject("WaypointCircuit", &root.transform());
    // The road is laid along the track's centre line; the opponents follow the same line.
    const TrackLayout layout(track);
    out.circuit = &circuitGo.AddComponent<WaypointCircuit>();
    out.circuit->Build(layout.centreLine());
    // Targets are kept where the straight line to them stays on the road, with room
    // for the opponents' wander and half a car.
    out.circuit->ComputeSightLines(std::max(1.f, track.roadWidth * 0.5f - 3.f), 100.f);

    BuildRoad(scene, root.transform(), track, layout, mats);
    BuildObstacles(scene, root.transform(), track, layout, mats);
    const TrackWorldLook world = BuildTrackWorld(scene, root.transform(), track, layout);

    out.ui = BuildRaceUI(scene);
    // The two race themes take turns track by track.
    scene.CreateGameObject("Music").AddComponent<MusicPlayer>().file = track.id % 2 == 1 ? "music/race1.ogg" : "music/race2.ogg";
    BindDrivingButtons(out.ui);
    BuildFinish(scene, root.transform(), track, layout, cars, out);

    GameObject& dbGo = scene.CreateGameObject("DBManager");
    out.dbManager = &dbGo.AddComponent<DBManager>();

    // The player's car: every garage car, in garage order, at the spawn point.
    GameObject& spawnGo = scene.CreateGameObject("CarSpawn");
    Vec3 spawnPosition;
    Quat spawnRotation;
    CarPose(layout, track.spawn, spawnPosition, spawnRotation);
    spawnGo.transform().SetPositionAndRotation(spawnPosition, spawnRotation);
    out.carSpawn = &spawnGo.AddComponent<CarSpawn>();
    out.carSpawn->CarToSpawn = options.car;
    out.carSpawn->Cars = RacePlayerCarPrefabs(StagedPlayerCars(cars, *out.dbManager));
    for (size_t i = 0; i < out.carSpawn->Cars.size(); ++i)
        out.carSpawn->Cars[i] = [race = std::move(out.carSpawn->Cars[i]), shape = cars[i].body.shape, world](Scene& s) -> GameObject& {
            GameObject& car = race(s);
            AddEngineAndBrakeLights(car, shape);
            DressCarForWorld(s, car, world, shape.width, shape.length, true);
            return car;
        };
    out.carSpawnGO = &spawnGo;
    BuildRaceHud(scene, spawnGo, MiniMapArea{layout.boundsMin(), layout.boundsMax()});

    BuildOpponents(scene, track, layout, cars, opponentCount, mats, world, out);

    RaceComplete& complete = *out.ui.raceComplete;
    complete.trackId = track.id;
    const RewardFactors reward = LoadEconomy(DefaultEconomyFile()).Reward(track.name);
    complete.timeCredits = reward.timeCredits;
    complete.healthCredits = reward.healthCredits;
    complete.opponentsCredits = reward.opponentsCredits;
    complete.dbManager = out.dbManager;
    complete.opponents = out.opponents;

    if (options.autopilot) {
        GameObject& pilotGo = scene.CreateGameObject("PlayerAutopilot");
        out.autopilot = &pilotGo.AddComponent<PlayerAutopilot>();
        out.autopilot->circuit = out.circuit;
        out.autopilot->roadHalfWidth = layout.barrierInset();
        out.autopilot->speedLimits = JumpLimits(track);
        out.autopilot->profile = options.driver;
    }
    return out;
}

TrackDefinition LoadTrackById(int trackId) { return CatalogueTrack(trackId); }

void BuildTrackScene(Scene& scene, int trackId)
{
    BuildTrackScene(scene, LoadTrackById(trackId));
}

}  // namespace wl
