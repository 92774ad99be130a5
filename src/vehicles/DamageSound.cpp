/*
 * Plays impact and scrape sounds and spawns contact effects, scaled by how fast the two bodies
 * move against each other. A collision starts with one random impact clip and a puff of smoke,
 * with debris and sparks added when it is hard. While contact lasts, the scrape sound and sparks
 * continue, and the end of contact stops the scrape.
 */
#include "vehicles/DamageSound.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Screen.h"

#include <algorithm>

namespace wl {

namespace {
constexpr float kMinimumContactSpeed = 1.f;  // m/s of relative speed; slower touches make no sound
}

void DamageSound::Start()
{
    if (!rigid) rigid = GetComponent<RigidBody>();
}

float DamageSound::Strength(float speed) const
{
    // Maps speed to 0..1: with loudSpeed 11, 6 m/s gives 0.5. The lower bound avoids dividing by
    // zero when loudSpeed is at or below the minimum.
    const float span = std::max(loudSpeed - kMinimumContactSpeed, 0.01f);
    return std::clamp((speed - kMinimumContactSpeed) / span, 0.f, 1.f);
}

void DamageSound::OnCollisionEnter(const Collision& collision)
{
    const float speed = glm::length(collision.relativeVelocity);
    if (!(speed > kMinimumContactSpeed)) return;
    if (source && !clips.empty()) {
        source->clip = clips[static_cast<size_t>(Random::Range(0, static_cast<int>(clips.size())))];
        const float strength = Strength(speed);
        // Harder hits are louder and lower: strength 0 plays at quietVolume and pitch 1.1,
        // strength 1 at full volume and pitch 0.9.
        source->volume = quietVolume + (1.f - quietVolume) * strength;
        source->pitch = 1.1f - 0.2f * strength;
        source->Play();
    }
    if (UseParticles && Smoke && !collision.contacts.empty() && Screen::seen()) {
        const ContactPoint& contact = collision.contacts.front();
        // Smoke and debris turn their up axis onto the contact normal, whereas sparks turn their
        // -z axis.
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
    const float speed = glm::length(collision.relativeVelocity);
    // UseParticles gates the scrape sound here as well as the sparks.
    if (!(speed > kMinimumContactSpeed) || !UseParticles) return;
    if (ScrapeSource) ScrapeSource->volume = quietVolume + (1.f - quietVolume) * Strength(speed);
    // Volume follows speed on every call, but Play waits until the clip has ended, so it is not
    // restarted each step.
    if (ScrapeSource && !ScrapeSource->isPlaying()) {
        ScrapeSource->loop = false;
        ScrapeSource->Play();
    }
    if (!Sparks || collision.contacts.empty() || !Screen::seen()) return;
    const Vec3 velocity = rigid ? rigid->velocity() : Vec3(0.f);
    // A car at rest has no direction to turn towards, so the identity rotation is used.
    const Quat orientation = glm::length(velocity) > 1e-5f ? math::FromToRotation(Vec3(0.f, 0.f, -1.f), velocity)
                                                           : Quat(1.f, 0.f, 0.f, 0.f);
    // The cheap path spawns sparks at the first contact only.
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
