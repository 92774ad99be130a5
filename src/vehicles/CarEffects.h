#pragma once
#include "platform/core/Math.h"
#include "platform/core/Prefab.h"

namespace wl {

class GameObject;
class ParticleSystem;
class Scene;

// The particle effects of a car: continuous emitters that live on the car, and
// one-shot effects that are spawned at contact points and remove themselves.
namespace careffects {

// Emitters on the car, attached under `parent` at a local position, facing its
// local direction. None plays until the car starts it.
ParticleSystem& Exhaust(Scene& scene, GameObject& parent, Vec3 localPosition);
ParticleSystem& BoostFlame(Scene& scene, GameObject& parent, Vec3 localPosition);
ParticleSystem& DamageSmoke(Scene& scene, GameObject& parent, Vec3 localPosition);
ParticleSystem& Explosion(Scene& scene, GameObject& parent, Vec3 localPosition);
// Damage you can see: grey smoke from the bonnet, and flames.
ParticleSystem& Smoulder(Scene& scene, GameObject& parent, Vec3 localPosition);
ParticleSystem& Fire(Scene& scene, GameObject& parent, Vec3 localPosition);

// One-shot effects for contact points: a puff of smoke, a spray of sparks and
// bits of bodywork flung off by a hard hit.
Prefab SmokePuff();
Prefab SparkBurst();
Prefab DebrisBurst();

}  // namespace careffects
}  // namespace wl
