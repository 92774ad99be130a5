/*
 * Assembles whole cars in a scene from a CarDefinition. BuildShell makes what both kinds share and
 * returns a CarShell of pointers; AssemblePlayerCar and AssembleOpponentCar then add the
 * controller and damage components and wire the shell's wheels, smoke and explosion into them. The
 * definition travels as a shared_ptr, and components receive pointers to parts of it that keep the
 * whole alive. One paint material is handed to the body, kits, spoilers and livery, so a later
 * change to it reaches whatever draws with it.
 */
#include "vehicles/CarPrefabs.h"

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/mesh/CarBody.h"
#include "vehicles/CarAIControl.h"
#include "vehicles/CarController.h"
#include "vehicles/CarEffects.h"
#include "vehicles/CarLivery.h"
#include "vehicles/CarMeshes.h"
#include "vehicles/Damage.h"
#include "vehicles/DamageIA.h"
#include "vehicles/DamageLook.h"
#include "vehicles/DamageSound.h"
#include "vehicles/TuningParts.h"
#include "vehicles/WheelVehicle.h"
#include "vehicles/WheelVisual.h"
#include "vehicles/effects/ParticleSystem.h"

#include <algorithm>
#include <array>
#include <memory>

namespace wl {

namespace {

// Index order for every four-wheel array here. WheelPositions, restCentres, the corner names and
// designLists must follow it too, since the wheel loop reads them with one index.
enum Corner { FL = 0, FR = 1, RL = 2, RR = 3 };

// What both kinds of car share: body, wheels, parts, contact feedback, effects.
struct CarShell {
    // These pointers refer to objects and components created in the scene. The shell only carries
    // them from BuildShell to the assembler and is dropped when assembly ends.
    GameObject* root = nullptr;
    RigidBody* body = nullptr;
    std::vector<Collider*> colliders;
    Transform* centerOfMass = nullptr;
    std::array<WheelCollider*, 4> wheels{};
    std::array<GameObject*, 4> visuals{};
    // The explosion source and both particle systems are made with the shell but wired by the
    // assemblers, because the player's Damage and the opponent's DamageIA are different types.
    AudioSource* explosionSource = nullptr;
    ParticleSystem* smoke = nullptr;
    ParticleSystem* explosion = nullptr;
};

// A sound heard from the car's place in the world.
AudioSource& Sound(Scene& scene, GameObject& root, const char* name)
{
    GameObject& go = scene.CreateGameObject(name, &root.transform());
    auto& source = go.AddComponent<AudioSource>();
    source.spatialBlend = 1.f;
    source.minDistance = 6.f;
    source.priority = 64;  // impacts, scrapes, boost and explosions before engines
    return source;
}

using AttachPart = void (*)(GameObject&, int, const CarBodyShape&, std::shared_ptr<Material>);

// Creates one child per definition under a named list object and returns them in definition order,
// so index i in the result is parts[i]. An empty definition list still creates the list object and
// returns an empty vector.
std::vector<GameObject*> PartList(Scene& scene, GameObject& root, const char* listName, const std::vector<PartDefinition>& parts,
                                  const CarBodyShape& shape, const std::shared_ptr<Material>& paint, AttachPart attach)
{
    GameObject& list = scene.CreateGameObject(listName, &root.transform());
    std::vector<GameObject*> objects;
    for (size_t i = 0; i < parts.size(); ++i) {
        GameObject& part = scene.CreateGameObject(parts[i].name, &list.transform());
        attach(part, parts[i].style, shape, paint);
        // Alternatives are all built up front and only the first is active, so changing part means
        // switching objects on and off rather than building meshes.
        part.SetActive(i == 0);
        objects.push_back(&part);
    }
    return objects;
}

// Order matters inside: the paint must exist before the livery and parts that take it, and the kit
// and spoiler lists must be filled before DamageLook copies them.
CarShell BuildShell(Scene& scene, const CarDefinition& car, const char* tag)
{
    CarShell shell;
    GameObject& root = scene.CreateGameObject(car.name);
    root.tag = tag;
    shell.root = &root;

    RigidBody& body = root.AddComponent<RigidBody>();
    body.SetMass(car.body.mass);
    body.SetDrag(0.005f);
    body.SetAngularDrag(0.1f);
    shell.body = &body;

    // Contacts report the collider's object, so it carries the car's tag too.
    const CarBodyShape& shape = car.body.shape;
    // Turns a fraction of the car's length into a local z, with 0 at the rear, 0.5 in the middle
    // and 1 at the front. On a 4 m car, 0.85 gives 0.35 * 4 = 1.4 m ahead of the middle.
    auto alongLength = [&](float fraction) { return (fraction - 0.5f) * shape.length; };
    GameObject& bodyObject = scene.CreateGameObject("Body", &root.transform());
    bodyObject.tag = tag;
    const PhysicMaterial shellSurface{0.3f, 0.05f};  // slides along walls rather than snagging
    auto& hull = bodyObject.AddComponent<BoxCollider>();
    // The hull box spans from the ground clearance up to the belt line. With clearance 0.2 and
    // belt 0.9 its centre is at 0.55 and its height is 0.7, which leaves the gap under the car
    // free for the wheels.
    hull.SetCenter(Vec3(0.f, 0.5f * (shape.groundClearance + shape.beltHeight), 0.f));
    hull.SetSize(Vec3(shape.width, shape.beltHeight - shape.groundClearance, shape.length));
    hull.SetMaterial(shellSurface);
    auto& cabin = bodyObject.AddComponent<BoxCollider>();
    // The cabin box runs between the two base fractions, so cabinFrontBase must be greater than
    // cabinRearBase for its length to be positive.
    const float cabinRear = alongLength(shape.cabinRearBase), cabinFront = alongLength(shape.cabinFrontBase);
    cabin.SetCenter(Vec3(0.f, 0.5f * (shape.beltHeight + shape.height), 0.5f * (cabinRear + cabinFront)));
    // The cabin narrows towards the roof but a box cannot, so its width is the mean of the base
    // and top widths: 1.8 m wide with a top share of 0.7 gives 1.8 * 0.5 * 1.7 = 1.53 m.
    cabin.SetSize(Vec3(shape.width * 0.5f * (1.f + shape.cabinTopWidth), shape.height - shape.beltHeight, cabinFront - cabinRear));
    cabin.SetMaterial(shellSurface);
    shell.colliders = {&hull, &cabin};
    const auto paint = carmesh::Paint(car.body.color);
    carmesh::AttachBody(bodyObject, shape, paint);

    // The car's own paint and neon; the neon stays dark until a colour is put on it.
    auto& livery = root.AddComponent<CarLivery>();
    livery.paint = paint;
    livery.neon = std::make_shared<Material>(ShaderType::Glow, Vec4(1.f), "CarNeon");
    livery.neon->doubleSided = true;
    GameObject& neonObject = scene.CreateGameObject("Neon", &root.transform());
    livery.neonLight = &carmesh::AttachNeon(neonObject, shape, livery.neon);
    livery.neonObject = &neonObject;
    neonObject.SetActive(false);

    // The player's controller takes this transform, while the opponent's takes the same position
    // as a plain offset.
    GameObject& com = scene.CreateGameObject("CenterOfMass", &root.transform());
    com.transform().SetLocalPosition(car.body.centerOfMass);
    shell.centerOfMass = &com.transform();

    const WheelSetDefinition& w = car.wheels;
    const std::array<Vec3, 4> tops = WheelPositions(car);
    const CarLayout layout = CarBody::Layout(shape);
    const std::array<Vec3, 4> restCentres{layout.wheelFL, layout.wheelFR, layout.wheelRL, layout.wheelRR};
    const char* corners[4] = {"FL", "FR", "RL", "RR"};
    GameObject& wheelColliders = scene.CreateGameObject("WheelColliders", &root.transform());
    // This reference and the livery's stay in use while more components are added to the root, so
    // adding a component must not move the existing ones.
    TuningParts& parts = root.AddComponent<TuningParts>();
    parts.CarNumber = car.CarNumber;
    // Pointers to the lists inside TuningParts, so the loop below can fill the right one by corner
    // index.
    std::array<std::vector<GameObject*>*, 4> designLists{&parts.WheelFL, &parts.WheelFR, &parts.WheelRL, &parts.WheelRR};
    for (int i = 0; i < 4; ++i) {
        const std::string corner = corners[i];
        GameObject& wheelObject = scene.CreateGameObject("Wheel" + corner, &wheelColliders.transform());
        // The physics wheel hangs from its WheelPositions point, while the visible wheel below
        // starts at the layout's rest centre. The two are separate objects under different
        // parents.
        wheelObject.transform().SetLocalPosition(tops[i]);
        auto& wheel = wheelObject.AddComponent<WheelCollider>();
        wheel.radius = w.radius;
        wheel.mass = w.mass;
        wheel.wheelDampingRate = w.dampingRate;
        wheel.suspensionDistance = w.suspension.distance;
        wheel.suspensionSpring = w.suspension.spring;
        wheel.forwardFriction = w.forwardFriction;
        wheel.sidewaysFriction = w.sidewaysFriction;
        // Tyre forces act at the height of the centre of mass (the car frame's
        // origin is on the ground), so cornering grip does not roll the car over.
        wheel.forceAppPointDistance = std::max(0.f, car.body.centerOfMass.y);
        shell.wheels[i] = &wheel;

        GameObject& visual = scene.CreateGameObject("Wheel" + corner + "Visual", &root.transform());
        visual.transform().SetLocalPosition(restCentres[i]);
        const bool leftSide = i == FL || i == RL;
        // Each corner gets every design in the same order, so one index selects the same design on
        // all four wheels. Only design 0 starts active.
        for (size_t d = 0; d < car.wheelDesigns.size(); ++d) {
            GameObject& design = scene.CreateGameObject(car.wheelDesigns[d].name, &visual.transform());
            carmesh::AttachWheel(design, car.wheelDesigns[d].style, w.radius, w.width, leftSide);
            design.SetActive(d == 0);
            designLists[i]->push_back(&design);
        }
        shell.visuals[i] = &visual;
    }

    parts.Kits = PartList(scene, root, "Kits", car.kits, shape, paint, carmesh::AttachKit);
    parts.Spoilers = PartList(scene, root, "Spoilers", car.spoilers, shape, paint, carmesh::AttachSpoiler);

    // Contact feedback.
    auto& impact = Sound(scene, root, "ImpactSound");
    auto& scrape = Sound(scene, root, "ScrapeSound");
    scrape.clip = AudioClips::Get("scrape");
    auto& contacts = root.AddComponent<DamageSound>();
    contacts.source = &impact;
    // A clip that fails to load is left out, so the list holds no null entries. If none load, it
    // stays empty and DamageSound plays no impact.
    for (const char* clip : {"impact1", "impact2", "impact3"})
        if (auto c = AudioClips::Get(clip)) contacts.clips.push_back(std::move(c));
    contacts.Smoke = careffects::SmokePuff();
    contacts.Sparks = careffects::SparkBurst();
    contacts.Debris = careffects::DebrisBurst();
    contacts.rigid = &body;
    contacts.ScrapeSource = &scrape;

    // Destruction.
    shell.smoke = &careffects::DamageSmoke(scene, root, Vec3(0.f, shape.beltHeight, alongLength(0.85f)));
    shell.explosion = &careffects::Explosion(scene, root, Vec3(0.f, shape.beltHeight, 0.f));
    shell.explosionSource = &Sound(scene, root, "ExplosionSound");

    // Damage you can see, from the bonnet.
    auto& look = root.AddComponent<DamageLook>();
    look.livery = &livery;
    // Smoulder and fire share this point at belt height: on a 4 m car, 0.8 puts it 1.2 m ahead of
    // the middle. The fire's light sits 0.6 m above it.
    const Vec3 bonnet(0.f, shape.beltHeight, alongLength(0.8f));
    look.smoke = &careffects::Smoulder(scene, root, bonnet);
    look.fire = &careffects::Fire(scene, root, bonnet);
    GameObject& fireLight = scene.CreateGameObject("FireLight", &root.transform());
    fireLight.transform().SetLocalPosition(bonnet + Vec3(0.f, 0.6f, 0.f));
    auto& light = fireLight.AddComponent<Light>();
    light.type = LightType::Point;
    light.color = {1.f, 0.5f, 0.15f};
    light.range = 9.f;
    light.shadows = false;
    look.fireLight = &light;
    // Copies every spoiler and kit, hidden ones included, so whichever is showing when the car is
    // wrecked gets knocked askew.
    look.looseParts.insert(look.looseParts.end(), parts.Spoilers.begin(), parts.Spoilers.end());
    look.looseParts.insert(look.looseParts.end(), parts.Kits.begin(), parts.Kits.end());
    // The two objects that were given the car's tag. DamageLook changes both together on an
    // opponent's wreck, so an object that gains the tag here belongs in this list as well.
    look.taggedParts = {&root, &bodyObject};
    return shell;
}

// Picks the wheels that receive drive torque. Four-wheel drive leaves the switch and falls to the
// final return, which also covers a value outside the enum.
std::vector<WheelCollider*> DrivenWheels(const CarShell& shell, CarDriveType type)
{
    switch (type) {
    case CarDriveType::FrontWheelDrive: return {shell.wheels[FL], shell.wheels[FR]};
    case CarDriveType::RearWheelDrive: return {shell.wheels[RL], shell.wheels[RR]};
    case CarDriveType::FourWheelDrive: break;
    }
    return {shell.wheels.begin(), shell.wheels.end()};
}

using SharedCar = std::shared_ptr<const CarDefinition>;

// A part of the car's definition that keeps the whole of it alive.
template <class Part>
std::shared_ptr<const Part> Share(const SharedCar& car, const Part& part)
{
    // The aliasing constructor points at the part but counts references on the whole car. The part
    // must therefore live inside that same definition, or nothing would keep it alive.
    return std::shared_ptr<const Part>(car, &part);
}

GameObject& AssemblePlayerCar(Scene& scene, const SharedCar& shared)
{
    const CarDefinition& car = *shared;
    CarShell shell = BuildShell(scene, car, "Player");
    GameObject& root = *shell.root;
    const PlayerDriveDefinition& p = car.player;

    // The player's visible wheels each get a WheelVisual tied to their collider. The opponent's
    // get none, as its CarController is handed the visuals directly.
    for (int i = 0; i < 4; ++i) shell.visuals[i]->AddComponent<WheelVisual>().wheel = shell.wheels[i];

    auto& vehicle = root.AddComponent<WheelVehicle>();
    vehicle.SetDefinition(Share(shared, p));
    vehicle.centerOfMass = shell.centerOfMass;
    vehicle.driveWheel = DrivenWheels(shell, p.driveType);
    // The front wheels steer whatever the drive type, so a front-wheel-drive car has the same two
    // wheels in both lists.
    vehicle.turnWheel = {shell.wheels[FL], shell.wheels[FR]};
    vehicle.m_colliders = shell.colliders;

    const CarBodyShape& shape = car.body.shape;
    // One exhaust and one boost flame on each side at the rear edge. A 1.8 m wide car gets them at
    // x = -0.36 and 0.36, 0.1 m above the ground clearance.
    for (float side : {-0.4f, 0.4f}) {
        const Vec3 at(side * shape.width * 0.5f, shape.groundClearance + 0.1f, -0.5f * shape.length);
        vehicle.gasParticles.emplace_back(&careffects::Exhaust(scene, root, at));
        vehicle.boostParticles.emplace_back(&careffects::BoostFlame(scene, root, at));
    }
    vehicle.boostClip = AudioClips::Get("boost");
    vehicle.boostSource = &Sound(scene, root, "BoostSound");
    vehicle.boostSource->loop = true;  // one steady whoosh for as long as the boost lasts

    auto& damage = root.AddComponent<Damage>();
    damage.SetDefinition(Share(shared, p.damage));
    // Damage requires this pointer when health changes and at death. The clip and source below
    // must be set before its Start, which puts the clip on the source.
    damage.playerController = &vehicle;
    damage.smokeParticle = shell.smoke;
    damage.explosionClip = AudioClips::Get("explosion");
    damage.explosionSource = shell.explosionSource;
    damage.explosionParticle = shell.explosion;
    return root;
}

GameObject& AssembleOpponentCar(Scene& scene, const SharedCar& shared)
{
    const CarDefinition& car = *shared;
    CarShell shell = BuildShell(scene, car, "Enemy");
    GameObject& root = *shell.root;
    const OpponentDriveDefinition& o = car.opponent;

    // CarController and CarAIControl are added ahead of DamageIA, whose Awake looks both up on
    // this object and whose Death requires them.
    auto& drivetrain = root.AddComponent<CarController>();
    drivetrain.SetDefinition(Share(shared, o));
    // Wheels and visuals are copied as parallel arrays, so entry i of both is the same corner.
    drivetrain.m_WheelColliders = shell.wheels;
    drivetrain.m_WheelMeshes = shell.visuals;
    drivetrain.m_CentreOfMassOffset = car.body.centerOfMass;

    root.AddComponent<CarAIControl>();

    auto& damage = root.AddComponent<DamageIA>();
    damage.SetDefinition(Share(shared, o.damage));
    damage.smokeParticle = shell.smoke;
    damage.explosionClip = AudioClips::Get("explosion");
    damage.explosionSource = shell.explosionSource;
    damage.explosionParticle = shell.explosion;
    return root;
}

}  // namespace

GameObject& BuildPlayerCar(Scene& scene, std::shared_ptr<const CarDefinition> car)
{
    // The scope is opened before the first object is created and lasts until the finished car is
    // returned. The prefab functions below call the assembler without opening one.
    Scene::BuildScope scope(scene);
    return AssemblePlayerCar(scene, car);
}

GameObject& BuildOpponentCar(Scene& scene, std::shared_ptr<const CarDefinition> car)
{
    Scene::BuildScope scope(scene);
    return AssembleOpponentCar(scene, car);
}

GameObject& BuildPlayerCar(Scene& scene, const CarDefinition& car)
{
    // Copies the definition onto the heap, so the caller's object may go away while the car lives
    // on.
    return BuildPlayerCar(scene, std::make_shared<const CarDefinition>(car));
}

GameObject& BuildOpponentCar(Scene& scene, const CarDefinition& car)
{
    return BuildOpponentCar(scene, std::make_shared<const CarDefinition>(car));
}

Prefab PlayerCarPrefab(CarDefinition car)
{
    // Every car the prefab makes refers to this one definition.
    auto shared = std::make_shared<const CarDefinition>(std::move(car));
    // The lambda holds its own reference, so the definition lives as long as the prefab or any car
    // still sharing it.
    return [shared](Scene& scene) -> GameObject& { return AssemblePlayerCar(scene, shared); };
}

Prefab OpponentCarPrefab(CarDefinition car)
{
    // Takes the caller's definition by value and moves it into shared storage, so building many
    // opponents makes no further copies.
    auto shared = std::make_shared<const CarDefinition>(std::move(car));
    return [shared](Scene& scene) -> GameObject& { return AssembleOpponentCar(scene, shared); };
}

}  // namespace wl
