#include "samples/WheelEffectsSample.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/TrailRenderer.h"
#include "samples/TyreSqueal.h"
#include "vehicles/effects/ParticleSystem.h"

namespace wl {

bool WheelEffectsSample::ContactPoint(Vec3& point, Vec3& normal) const
{
    WheelHit hit;
    if (!wheel || !wheel->GetGroundHit(hit)) return false;
    point = hit.point;
    normal = hit.normal;
    return true;
}

void WheelEffectsSample::EmitTyreSmoke()
{
    Vec3 point, normal;
    if (!ContactPoint(point, normal)) return;
    if (skidParticles) {
        skidParticles->transform().SetPosition(point + normal * 0.1f);
        skidParticles->Emit(1);
    }
    if (skidTrail) {
        skidTrail->transform().SetPosition(point);
        skidTrail->surfaceNormal = normal;
        skidTrail->emitting = true;
        skidTrail->SetEnabled(true);
    }
    skidding_ = true;
}

void WheelEffectsSample::PlayAudio()
{
    if (skidSource) skidSource->Play();
    playingAudio_ = true;
}

void WheelEffectsSample::StopAudio()
{
    if (skidSource) skidSource->Stop();
    playingAudio_ = false;
}

void WheelEffectsSample::EndSkidTrail()
{
    if (!skidding_) return;
    skidding_ = false;
    if (skidTrail) skidTrail->emitting = false;
}

void WheelEffectsSample::Start()
{
    // A trail costs a mesh rebuild every frame: it is switched on by the first skid.
    if (skidTrail) skidTrail->SetEnabled(false);
}

void WheelEffectsSample::LateUpdate()
{
    // The skid sound is as loud as the tyre slides.
    WheelHit hit;
    if (skidSource && playingAudio_ && wheel && wheel->GetGroundHit(hit))
        skidSource->volume = skidVolume * (0.25f + 0.75f * TyreSqueal::SlipAmount(hit));
    if (!skidTrail) return;
    // Once the last mark has faded the trail rests until the next skid.
    if (!skidding_ && skidTrail->enabled() && skidTrail->pointCount() == 0) skidTrail->SetEnabled(false);
    // The mark follows the tyre while it is being laid.
    if (!skidding_) return;
    Vec3 point, normal;
    if (ContactPoint(point, normal)) {
        skidTrail->transform().SetPosition(point);
        skidTrail->surfaceNormal = normal;
    } else {
        EndSkidTrail();
    }
}

}  // namespace wl
