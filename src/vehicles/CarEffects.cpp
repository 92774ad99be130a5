/*
 * Builds a car's particle effects in code, each look being a set of numbers on a ParticleSystem.
 * Effects that ride on a car go through Emitter, which creates a child object, gives it a material
 * shared by effect name and stops it playing on awake; the caller then fills in the look and
 * returns the system for the car to start. Contact effects are returned as prefabs instead:
 * closures that hold one material and, at each spawn, build an unparented object with a single
 * burst and a component that removes it afterwards.
 */
#include "vehicles/CarEffects.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleRenderer.h"
#include "vehicles/DestroyParticleSystem.h"
#include "vehicles/effects/ParticleSystem.h"

#include <map>
#include <string>

namespace wl::careffects {

namespace {

// One material per kind of effect for every car of a game, so the renderer draws
// each kind in one call.
struct EffectMaterials {
    // Keyed by the effect's object name; the first lookup of a name inserts a null pointer, which
    // Emitter then fills.
    std::map<std::string, std::shared_ptr<Material>, std::less<>> byName;
};

// The name is both the object's name and the material's key, and the shader counts only when that
// material is first made. Two effects under one name would therefore both draw with the shader of
// whichever came first, so each effect needs its own name.
ParticleSystem& Emitter(Scene& scene, GameObject& parent, const char* name, Vec3 localPosition, Quat localRotation,
                        ShaderType shader, ParticleRenderMode mode)
{
    GameObject& go = scene.CreateGameObject(name, &parent.transform());
    go.transform().SetLocalPosition(localPosition);
    go.transform().SetLocalRotation(localRotation);
    auto& renderer = go.AddComponent<ParticleRenderer>();
    auto& material = Engine::Current().Get<EffectMaterials>().byName[name];
    // Plain white, because the material is shared: each effect's tint goes into its own startColor
    // instead.
    if (!material) material = std::make_shared<Material>(shader, Vec4(1.f), name);
    renderer.material = material;
    renderer.renderMode = mode;
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.main.playOnAwake = false;
    return ps;
}

// Half a turn about Y takes local +Z, the way to the nose, to -Z.
const Quat kBackwards = math::Euler(0.f, 180.f, 0.f);  // emit out of the rear
// A quarter turn of -90 degrees about X takes local +Z to +Y.
const Quat kUpwards = math::Euler(-90.f, 0.f, 0.f);    // emit towards the sky

}  // namespace

// At 30 particles a second living 0.6 s, about 18 are alive at once, each swelling from 0.15 to
// 0.45 as it ages.
ParticleSystem& Exhaust(Scene& scene, GameObject& parent, Vec3 localPosition)
{
    auto& ps = Emitter(scene, parent, "Exhaust", localPosition, kBackwards, ShaderType::Transparent, ParticleRenderMode::Billboard);
    ps.main.startLifetime = 0.6f;
    ps.main.startSpeed = 1.5f;
    ps.main.startSize = 0.15f;
    ps.main.endSizeFactor = 3.f;
    ps.main.startColor = Vec4(0.55f, 0.55f, 0.55f, 0.35f);
    ps.emission.rateOverTime = 30.f;
    ps.shape.angle = 10.f;
    return ps;
}

// A short life at high speed keeps the flame tight: 8 x 0.15 s is a reach of about 1.2, while each
// particle shrinks from 0.25 to 0.075.
ParticleSystem& BoostFlame(Scene& scene, GameObject& parent, Vec3 localPosition)
{
    auto& ps = Emitter(scene, parent, "BoostFlame", localPosition, kBackwards, ShaderType::Additive, ParticleRenderMode::StretchedBillboard);
    ps.main.startLifetime = 0.15f;
    ps.main.startSpeed = 8.f;
    ps.main.startSize = 0.25f;
    ps.main.endSizeFactor = 0.3f;
    ps.main.startColor = Vec4(0.4f, 0.6f, 1.f, 1.f);
    ps.emission.rateOverTime = 120.f;
    ps.shape.angle = 4.f;
    return ps;
}

// The longest-lived of these effects: 25 a second for 2.5 s keeps about 62 particles in the air,
// so raising either number adds to the overdraw of large transparent billboards.
ParticleSystem& DamageSmoke(Scene& scene, GameObject& parent, Vec3 localPosition)
{
    auto& ps = Emitter(scene, parent, "DamageSmoke", localPosition, kUpwards, ShaderType::Transparent, ParticleRenderMode::Billboard);
    ps.main.startLifetime = 2.5f;
    ps.main.startSpeed = 2.f;
    ps.main.startSize = 0.6f;
    ps.main.endSizeFactor = 4.f;
    ps.main.startColor = Vec4(0.12f, 0.12f, 0.12f, 0.6f);
    ps.emission.rateOverTime = 25.f;
    ps.shape.angle = 15.f;
    ps.shape.radius = 0.3f;
    return ps;
}

// A one-shot that stays on the car: unlike the contact prefabs it gets no DestroyParticleSystem,
// so its object remains after the burst.
ParticleSystem& Explosion(Scene& scene, GameObject& parent, Vec3 localPosition)
{
    auto& ps = Emitter(scene, parent, "Explosion", localPosition, kUpwards, ShaderType::Additive, ParticleRenderMode::Billboard);
    ps.main.loop = false;
    ps.main.duration = 0.3f;
    ps.main.startLifetime = 0.9f;
    ps.main.startSpeed = 7.f;
    ps.main.startSize = 1.2f;
    ps.main.endSizeFactor = 2.5f;
    ps.main.startColor = Vec4(1.f, 0.55f, 0.15f, 1.f);
    // With no steady rate, all 60 particles come from the burst.
    ps.emission.rateOverTime = 0.f;
    ps.emission.burstCount = 60;
    ps.shape.angle = 80.f;
    ps.shape.radius = 0.5f;
    return ps;
}

ParticleSystem& Smoulder(Scene& scene, GameObject& parent, Vec3 localPosition)
{
    auto& ps = Emitter(scene, parent, "Smoulder", localPosition, kUpwards, ShaderType::Transparent, ParticleRenderMode::Billboard);
    ps.main.startLifetime = 2.f;
    ps.main.startSpeed = 1.6f;
    ps.main.startSize = 0.45f;
    ps.main.endSizeFactor = 4.f;
    ps.main.startColor = Vec4(0.42f, 0.42f, 0.42f, 0.45f);
    // A ceiling above the steady count of 14 x 2 s = 28, so it doesn't thin the smoke at these
    // settings.
    ps.main.maxParticles = 80;
    ps.emission.rateOverTime = 14.f;
    ps.shape.angle = 12.f;
    ps.shape.radius = 0.25f;
    return ps;
}

ParticleSystem& Fire(Scene& scene, GameObject& parent, Vec3 localPosition)
{
    auto& ps = Emitter(scene, parent, "Fire", localPosition, kUpwards, ShaderType::Additive, ParticleRenderMode::Billboard);
    ps.main.startLifetime = 0.55f;
    ps.main.startSpeed = 2.2f;
    ps.main.startSize = 0.55f;
    ps.main.endSizeFactor = 0.25f;
    ps.main.startColor = Vec4(1.f, 0.45f, 0.08f, 0.9f);
    // Negative gravity pulls the flames upwards, adding to their upward start.
    ps.main.gravityModifier = -0.15f;
    // The steady count is about 25 (45 x 0.55 s), well under this limit; a higher rate or longer
    // life could reach it.
    ps.main.maxParticles = 90;
    ps.emission.rateOverTime = 45.f;
    ps.shape.angle = 10.f;
    ps.shape.radius = 0.35f;
    return ps;
}

// The bursts below are spawned at every contact, so each prefab gives all its copies
// one material rather than making one per copy.

Prefab SmokePuff()
{
    // Made when SmokePuff is called, not at each spawn, and kept alive by the closure; calling
    // SmokePuff again makes a separate material, so hold on to the prefab and reuse it.
    auto material = std::make_shared<Material>(ShaderType::Transparent, Vec4(1.f));
    return [material](Scene& scene) -> GameObject& {
        GameObject& go = scene.CreateGameObject("SmokePuff");
        auto& renderer = go.AddComponent<ParticleRenderer>();
        renderer.material = material;
        auto& ps = go.AddComponent<ParticleSystem>();
        ps.main.loop = false;
        // Only the emission is this short: the particles live on for 1.2 s, so the object has to
        // outlast its duration for the puff to be seen.
        ps.main.duration = 0.1f;
        ps.main.startLifetime = 1.2f;
        ps.main.startSpeed = 1.f;
        ps.main.startSize = 0.5f;
        ps.main.endSizeFactor = 3.f;
        ps.main.startColor = Vec4(0.7f, 0.7f, 0.7f, 0.5f);
        ps.emission.rateOverTime = 0.f;
        ps.emission.burstCount = 8;
        ps.shape.angle = 60.f;
        ps.shape.axis = math::Up;  // spawned with its up on the contact normal
        go.AddComponent<DestroyParticleSystem>();
        return go;
    };
}

Prefab SparkBurst()
{
    auto material = std::make_shared<Material>(ShaderType::Additive, Vec4(1.f));
    return [material](Scene& scene) -> GameObject& {
        GameObject& go = scene.CreateGameObject("Sparks");
        auto& renderer = go.AddComponent<ParticleRenderer>();
        renderer.material = material;
        // Stretched billboards turn the tiny, fast particles into streaks.
        renderer.renderMode = ParticleRenderMode::StretchedBillboard;
        auto& ps = go.AddComponent<ParticleSystem>();
        ps.main.loop = false;
        ps.main.duration = 0.05f;
        ps.main.startLifetime = 0.35f;
        ps.main.startSpeed = 6.f;
        ps.main.startSize = 0.05f;
        // Full gravity bends the sparks down within their 0.35 s.
        ps.main.gravityModifier = 1.f;
        ps.main.startColor = Vec4(1.f, 0.8f, 0.35f, 1.f);
        ps.emission.rateOverTime = 0.f;
        ps.emission.burstCount = 6;
        ps.shape.angle = 30.f;
        ps.shape.axis = Vec3(0.f, 0.f, -1.f);  // spawned with its back along the car's motion
        go.AddComponent<DestroyParticleSystem>();
        return go;
    };
}

// Built like SmokePuff, but the particles are solid bits: opaque, small and falling under full
// gravity.
Prefab DebrisBurst()
{
    auto material = std::make_shared<Material>(ShaderType::Transparent, Vec4(1.f));
    return [material](Scene& scene) -> GameObject& {
        GameObject& go = scene.CreateGameObject("Debris");
        auto& renderer = go.AddComponent<ParticleRenderer>();
        renderer.material = material;
        auto& ps = go.AddComponent<ParticleSystem>();
        ps.main.loop = false;
        ps.main.duration = 0.05f;
        ps.main.startLifetime = 0.9f;
        ps.main.startSpeed = 4.5f;
        ps.main.startSize = 0.14f;
        // Keeps the bits opaque to the end, as debris shouldn't fade like smoke.
        ps.main.endAlpha = 1.f;
        ps.main.gravityModifier = 1.f;
        ps.main.startColor = Vec4(0.16f, 0.15f, 0.14f, 1.f);
        ps.emission.rateOverTime = 0.f;
        ps.emission.burstCount = 10;
        ps.shape.angle = 55.f;
        ps.shape.axis = math::Up;  // spawned with its up on the contact normal
        go.AddComponent<DestroyParticleSystem>();
        return go;
    };
}

}  // namespace wl::careffects
