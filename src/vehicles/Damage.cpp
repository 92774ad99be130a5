/*
 * Turns collision forces into lost health for the player's car. OnCollisionEnter filters the hit,
 * ChangeHealth subtracts it and reports a percentage to the controller, and Death follows in the
 * same call once health reaches zero. Start must run first, as it fills health and puts the
 * explosion clip on its source.
 */
#include "vehicles/Damage.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Require.h"
#include "flags/StaticVars.h"
#include "vehicles/CollisionForce.h"
#include "vehicles/HealthText.h"
#include "vehicles/WheelVehicle.h"
#include "vehicles/effects/ParticleSystem.h"

namespace wl {

namespace {

// The damage of a Damage built without a car.
std::shared_ptr<const DamageDefinition> DefaultDefinition()
{
    const auto& drive = DefaultPlayerDrive();
    // Points at the damage part while sharing ownership of the whole default drive.
    return {drive, &drive->damage};
}

}  // namespace

Damage::Damage() : definition_(DefaultDefinition()) {}

void Damage::SetDefinition(std::shared_ptr<const DamageDefinition> definition)
{
    definition_ = definition ? std::move(definition) : DefaultDefinition();
}

void Damage::Start()
{
    health = initialHealth();
    if (explosionClip) {
        Log::Info("Clip");
        if (explosionSource) explosionSource->clip = explosionClip;
    }
    if (smokeParticle && smokeParticle->isPlaying()) smokeParticle->Stop();
}

void Damage::OnCollisionEnter(const Collision& collision)
{
    // Health is also 0 until Start has run, so earlier hits are ignored.
    if (!(health > 0.f)) return;  // already destroyed
    // Once an outcome is shown the race is over: what the result card says about
    // the car's health stays true.
    if (StaticVars::gameOver) return;
    const float force = CollisionForce(collision);
    if (force > 0.f) {
        ChangeHealth(force);
        Log::Info(HealthText(health));
    }
    if (health <= 0.f) Death();
}

void Damage::ChangeHealth(float collisionForce)
{
    health -= collisionForce / static_cast<float>(resistance());
    // With 100 points and resistance 1000, a 20000 N hit costs 20 and reports 80. The cast drops
    // fractions, so 49.9 is passed on as 49.
    const int percentage = static_cast<int>(health * 100.f / initialHealth());
    Require(playerController, "Damage.playerController").ChangeHealth(percentage);
}

void Damage::Death()
{
    Log::Info("Explocions");
    if (smokeParticle && !smokeParticle->isPlaying()) smokeParticle->Play();
    // The particle burst depends on the source: without one, neither plays.
    if (explosionSource && !explosionSource->isPlaying()) {
        Log::Info("Play");
        explosionSource->Play();
        if (explosionParticle) explosionParticle->Play();
    }
    Require(playerController, "Damage.playerController").DestroyCar();
}

}  // namespace wl
