#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "vehicles/CarDefinition.h"
#include "platform/core/Ref.h"

#include <memory>

namespace wl {

class AudioSource;
class CarAIControl;
class CarController;
class ParticleSystem;

// Collision damage of an opponent car. Unlike the player's, it keeps counting
// after death: every later collision lowers health again and repeats the
// destruction steps, which are safe to repeat; the explosion plays once.
//
// How much it takes comes from the car's DamageDefinition, which it refers to.
class DamageIA : public Component {
public:
    // Refers to the opponents' default damage until a car's is given.
    DamageIA();
    void SetDefinition(std::shared_ptr<const DamageDefinition> definition);
    float initialHealth() const { return definition_->initialHealth; }  // health points at race start
    int resistance() const { return definition_->resistance; }          // divisor of each collision force (N)

    float health = 0.f;            // set from initialHealth() at start; keeps falling after death
    CarController* m_CarController = nullptr;  // found on the same object on wake
    CarAIControl* m_CarAIControl = nullptr;    // found on the same object on wake
    ParticleSystem* smokeParticle = nullptr;
    AudioClipPtr explosionClip;
    AudioSource* explosionSource = nullptr;
    ParticleSystem* explosionParticle = nullptr;
    // The component that keeps the car's target point ahead of it on the racing
    // line (set by the scene); removed at death so the car gets no more targets.
    Ref<Component> waypointProgressTracker;

    void Awake() override;
    void Start() override;
    void OnCollisionEnter(const Collision& collision) override;

    void ChangeHealth(float collisionForce);
    void Death();

private:
    std::shared_ptr<const DamageDefinition> definition_;
};

}  // namespace wl
