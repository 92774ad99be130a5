/*
 * Keeps one looped sound playing and shapes it by wheel slip, never restarting it. Start gathers
 * the wheels, body and source and begins the loop at zero volume. LateUpdate then eases amount_
 * towards the speed-scaled slip and derives both volume and pitch from it.
 */
#include "samples/TyreSqueal.h"

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

namespace wl {

namespace {

float SmoothStep(float from, float to, float x)
{
    const float t = math::Clamp((x - from) / (to - from), 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

}  // namespace

float TyreSqueal::SlipAmount(const WheelHit& hit)
{
    // A sideways slip of 0.225 lies halfway, so t is 0.5 and the result 0.5.
    const float side = SmoothStep(0.1f, 0.35f, std::fabs(hit.sidewaysSlip));
    const float forward = SmoothStep(0.25f, 0.9f, std::fabs(hit.forwardSlip));
    return std::max(side, forward);
}

void TyreSqueal::Start()
{
    if (wheels.empty()) wheels = gameObject().GetComponentsInChildren<WheelCollider>();
    body_ = gameObject().GetComponent<RigidBody>();
    if (!source) {
        source = &gameObject().AddComponent<AudioSource>();
        source->clip = AudioClips::Get("skid");
        source->spatialBlend = 1.f;
        source->minDistance = 6.f;
        source->priority = 96;
    }
    source->loop = true;
    source->volume = 0.f;
    if (source->clip) source->Play();
}

void TyreSqueal::LateUpdate()
{
    if (!source) return;
    float slip = 0.f;
    WheelHit hit;
    for (const WheelCollider* wheel : wheels)
        if (wheel && wheel->GetGroundHit(hit)) slip = std::max(slip, SlipAmount(hit));
    // Without a body the speed factor is 1, so slip alone decides.
    const float speed = body_ ? glm::length(body_->velocity()) : fullSpeed;
    const float target = slip * math::Clamp(speed / fullSpeed, 0.f, 1.f);
    // Quick to start, a little slower to die away, so a slide does not chatter.
    const float dt = Time::unscaledDeltaTime();
    // The exponential keeps the easing independent of frame rate: a rising step of 0.03 s closes
    // about 63% of the gap.
    const float k = 1.f - std::exp(-dt / (target > amount_ ? 0.03f : 0.12f));
    amount_ += (target - amount_) * k;
    source->volume = maxVolume * amount_;
    const float scale = Time::timeScale();  // slow motion pitches it down with the game
    // A time scale of zero leaves the pitch unscaled.
    source->pitch = (0.9f + 0.25f * amount_) * (scale > 0.f && scale < 1.f ? scale : 1.f);
}

}  // namespace wl
