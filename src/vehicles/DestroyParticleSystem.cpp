/*
 * Schedules its object's removal at start, adding the lifetime because a particle may be born just
 * as the duration ends.
 */
#include "vehicles/DestroyParticleSystem.h"

#include "platform/core/Require.h"
#include "platform/core/Scene.h"
#include "vehicles/effects/ParticleSystem.h"

namespace wl {

void DestroyParticleSystem::Start()
{
    const ParticleSystem& effect = Require(GetComponent<ParticleSystem>(), "the particle effect of DestroyParticleSystem");
    scene().Destroy(gameObject(), effect.main.startLifetime + effect.main.duration);
}

}  // namespace wl
