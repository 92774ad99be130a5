/*
 * Turns collision forces into lost health for an opponent's car and shuts the car down at zero.
 * Awake finds the controller and the driver on the same object, Start fills health, and each
 * collision then runs through ChangeHealth and, at or below zero, Death. The driver's destroyed
 * flag is what separates the first death from repeats.
 */
#include "vehicles/DamageIA.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Require.h"
#include "platform/core/Scene.h"
#include "vehicles/CarAIControl.h"
#include "vehicles/CarController.h"
#include "vehicles/CollisionForce.h"
#include "vehicles/effects/ParticleSystem.h"

namespace wl {

namespace {

// The damage of a DamageIA built without a car.
std::shared_ptr<const DamageDefinition> DefaultDefinition()
{
    const auto& drive = DefaultOpponentDrive();
    return {drive, &drive->damage};
}

}  // namespace

DamageIA::DamageIA() : definition_(DefaultDefinition()) {}

void DamageIA::SetDefinition(std::shared_ptr<const DamageDefinition> definition)
{
    definition_ = definition ? std::move(definition) : DefaultDefinition();
}

void DamageIA::Awake()
{
    m_CarController = GetComponent<CarController>();
    m_CarAIControl = GetComponent<CarAIControl>();
}

void DamageIA::Start()
{
    health = initialHealth();
    if (explosionClip && explosionSource) explosionSource->clip = explosionClip;
}

void DamageIA::OnCollisionEnter(const Collision& collision)
{
    const float force = CollisionForce(collision);
    if (force > 0.f) ChangeHealth(force);
    if (health <= 0.f) Death();
}

void DamageIA::ChangeHealth(float collisionForce)
{
    health -= collisionForce / static_cast<float>(resistance());
    // After death the percentage goes negative: -30 of 200 points is passed on as -15.
    const int percentage = static_cast<int>(health * 100.f / initialHealth());
    Require(m_CarController, "DamageIA.m_CarController").ChangeHealth(percentage);
}

void DamageIA::Death()
{
    CarAIControl& driver = Require(m_CarAIControl, "DamageIA.m_CarAIControl");
    CarController& drivetrain = Require(m_CarController, "DamageIA.m_CarController");

    if (smokeParticle) smokeParticle->Play();
    // Reads driver.destroyed before it is set below. Setting the flag earlier would silence the
    // first explosion as well.
    if (explosionSource && !explosionSource->isPlaying() && !driver.destroyed) {
        Log::Info("Play");
        explosionSource->Play();
        if (explosionParticle) explosionParticle->Play();
    }
    driver.destroyed = true;
    // Clears both the full torque and the current torque, so no drive left from before the hit
    // remains stored.
    drivetrain.m_FullTorqueOverAllWheels = 0.f;
    drivetrain.destroyed = true;
    drivetrain.m_CurrentTorque = 0.f;
    // Reset empties the reference once the tracker is destroyed, so a repeated death skips this
    // block.
    if (Component* tracker = waypointProgressTracker.get()) {
        scene().Destroy(*tracker);
        waypointProgressTracker.Reset();
    }
}

}  // namespace wl
