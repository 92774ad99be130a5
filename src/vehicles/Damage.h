#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "vehicles/CarDefinition.h"

#include <memory>

namespace wl {

class AudioSource;
class ParticleSystem;
class WheelVehicle;

// Collision damage of the player's car: each collision that begins costs health
// points, the remaining share goes to the controller as a percentage, and at zero
// the car is destroyed with smoke and an explosion, which ends the race.
//
// How much it takes comes from the car's DamageDefinition, which it refers to.
class Damage : public Component {
public:
    // Refers to the player's default damage until a car's is given.
    Damage();
    void SetDefinition(std::shared_ptr<const DamageDefinition> definition);
    float initialHealth() const { return definition_->initialHealth; }  // health points at race start
    int resistance() const { return definition_->resistance; }          // divisor of each collision force (N)

    float health = 0.f;             // set from initialHealth() at start; can fall below 0
    WheelVehicle* playerController = nullptr;
    ParticleSystem* smokeParticle = nullptr;
    AudioClipPtr explosionClip;
    AudioSource* explosionSource = nullptr;
    ParticleSystem* explosionParticle = nullptr;

    void Start() override;
    void OnCollisionEnter(const Collision& collision) override;

    // Subtracts one collision's damage (force in N) and passes the percentage on.
    void ChangeHealth(float collisionForce);
    void Death();

private:
    std::shared_ptr<const DamageDefinition> definition_;
};

}  // namespace wl
