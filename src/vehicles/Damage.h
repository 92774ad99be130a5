#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace wl {

class AudioSource;
class ParticleSystem;
class WheelVehicle;

// Collision damage of the player's car: each collision that begins costs health
// points, the remaining share goes to the controller as a percentage, and at zero
// the car is destroyed with smoke and an explosion, which ends the race.
class Damage : public Component {
public:
    float initialHealth = 10000.f;  // health points at race start
    float health = 0.f;             // set from initialHealth at start; can fall below 0
    int resistance = 100;           // divisor of each collision force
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
};

}  // namespace wl
