#include "vehicles/DamageSound.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"

namespace wl {

namespace {
constexpr float kMinimumContactSpeed = 1.f;  // m/s of relative speed; slower touches make no sound
}

void DamageSound::Start()
{
    if (!rigid) rigid = GetComponent<RigidBody>();
}

void DamageSound::OnCollisionEnter(const Collision& collision)
{
    if (!(glm::length(collision.relativeVelocity) > kMinimumContactSpeed)) return;
    if (source && !clips.empty()) {
        source->clip = clips[static_cast<size_t>(Random::Range(0, static_cast<int>(clips.size())))];
        source->Play();
    }
    if (UseParticles && Smoke && !collision.contacts.empty()) {
        const ContactPoint& contact = collision.contacts.front();
        const Quat onNormal = math::FromToRotation(math::Up, contact.normal);
        scene().Instantiate(Smoke, contact.point, onNormal);
        if (glm::length(collision.relativeVelocity) > HardImpactSpeed) {
            if (Debris) scene().Instantiate(Debris, contact.point, onNormal);
            if (Sparks) scene().Instantiate(Sparks, contact.point, math::FromToRotation(Vec3(0.f, 0.f, -1.f), contact.normal));
        }
    }
}

void DamageSound::OnCollisionStay(const Collision& collision)
{
    if (!(glm::length(collision.relativeVelocity) > kMinimumContactSpeed) || !UseParticles) return;
    if (ScrapeSource && !ScrapeSource->isPlaying()) {
        ScrapeSource->loop = false;
        ScrapeSource->Play();
    }
    if (!Sparks || collision.contacts.empty()) return;
    const Vec3 velocity = rigid ? rigid->velocity() : Vec3(0.f);
    const Quat orientation = glm::length(velocity) > 1e-5f ? math::FromToRotation(Vec3(0.f, 0.f, -1.f), velocity)
                                                           : Quat(1.f, 0.f, 0.f, 0.f);
    if (!UseExpensiveEffect) {
        scene().Instantiate(Sparks, collision.contacts.front().point, orientation);
        return;
    }
    for (const ContactPoint& contact : collision.contacts) scene().Instantiate(Sparks, contact.point, orientation);
}

void DamageSound::OnCollisionExit(const Collision&)
{
    if (!ScrapeSource) return;
    ScrapeSource->loop = false;
    ScrapeSource->Stop();
}

}  // namespace wl
