/*
 * Turns a car's motion into the pitch and volume of three looping sources. Start finds the
 * controller, picks the engine voice from the body's mass and creates the sources already tuned.
 * Each later frame Read takes raw revs and accelerator from the controller, LateUpdate smooths the
 * revs, and Apply derives every pitch and volume from the stored revs_ and accel_.
 */
#include "samples/CarAudio.h"

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/BuiltinSounds.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/physics/RigidBody.h"
#include "vehicles/CarController.h"
#include "vehicles/WheelVehicle.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace wl {

float CarAudio::GearboxRevs(float speedFraction)
{
    const float f = math::Clamp(speedFraction, 0.f, 1.f);
    const float band = 1.f / static_cast<float>(kGears);
    // At full speed f / band reaches 5, one past the top gear, hence the cap.
    const int gear = std::min(static_cast<int>(f / band), kGears - 1);
    const float inGear = math::Clamp((f - band * static_cast<float>(gear)) / band, 0.f, 1.f);
    // Each gear's range starts part way up and reaches the top: 1st 0..1, top gear 0.8..1.
    const float gearShare = static_cast<float>(gear) / static_cast<float>(kGears);
    const float low = 1.f - (1.f - gearShare) * (1.f - gearShare);
    // At half speed: gear 2, halfway through its band, low = 1 - 0.6 * 0.6 = 0.64, so the revs are
    // 0.82.
    return math::Lerp(low, 1.f, inGear);
}

CarAudio::EngineKind CarAudio::KindOfMass(float kg)
{
    if (kg < LightBelowKg) return EngineKind::Light;
    return kg >= HeavyFromKg ? EngineKind::Heavy : EngineKind::Muscle;
}

float CarAudio::HighShare(float revs)
{
    const float t = math::Clamp((revs - EngineVoice::HighBottom) / (EngineVoice::LowTop - EngineVoice::HighBottom), 0.f, 1.f);
    // Smoothstep flattens both ends of the crossfade, so neither layer enters abruptly: t = 0.25
    // gives about 0.16.
    return t * t * (3.f - 2.f * t);
}

const EngineVoice& CarAudio::voice() const
{
    switch (kind_) {
    case EngineKind::Light: return LightEngine();
    case EngineKind::Heavy: return HeavyEngine();
    case EngineKind::Muscle: break;
    }
    return MuscleEngine();
}

float CarAudio::firingHz() const { return voice().FiringHz(revs_); }

void CarAudio::Start()
{
    if (!drivetrain) drivetrain = gameObject().GetComponent<CarController>();
    if (!drivetrain && !vehicle) vehicle = gameObject().GetComponent<WheelVehicle>();
    // Must come before the clip names are built, as voice() depends on kind_. Without a body the
    // kind stays Muscle.
    if (const RigidBody* body = gameObject().GetComponent<RigidBody>()) kind_ = KindOfMass(body->mass());
    const std::string name(voice().name);
    // The player's own engine is the sound they hear most: it keeps its voices first.
    const int priority = drivetrain ? 128 : 32;
    auto layer = [&](const std::string& clip) {
        auto& s = gameObject().AddComponent<AudioSource>();
        s.clip = AudioClips::Get(clip);
        s.loop = true;
        s.group = AudioGroup::Engine;
        s.spatialBlend = 1.f;
        s.minDistance = 8.f;
        s.maxDistance = maxDistance;
        s.priority = priority;
        s.volume = 0.f;
        return &s;
    };
    low = layer(name + "_low");
    high = layer(name + "_high");
    load = layer("engine_load");
    load->priority = priority + 8;  // the roar goes before the tone
    // Fills the state directly, without smoothing, so the sources start playing at the car's
    // current revs.
    Read(revs_, accel_);
    Apply();
    for (AudioSource* s : {low, high, load})
        if (s->clip) s->Play();
}

void CarAudio::Read(float& revs, float& accel) const
{
    if (drivetrain) {
        revs = math::Clamp(drivetrain->Revs, 0.f, 1.f);
        accel = math::Clamp(drivetrain->AccelInput, 0.f, 1.f);
    } else if (vehicle) {
        const float top = std::max(1.f, static_cast<float>(vehicle->GetMaxSpeed()));
        const float fraction = std::fabs(vehicle->speed) / top;
        accel = math::Clamp(std::fabs(vehicle->throttle), 0.f, 1.f);
        // At rest the throttle revs the engine freely; once rolling the gearbox holds it.
        const float freeRev = accel * 0.6f * math::Clamp(1.f - fraction * 6.f, 0.f, 1.f);
        // Free revs fade out by a sixth of top speed. With full throttle at 5% of top speed they
        // give 0.6 * 0.7 = 0.42 against the gearbox's 0.25, so 0.42 wins.
        revs = std::max(GearboxRevs(fraction), freeRev);
    } else {
        revs = accel = 0.f;
    }
}

void CarAudio::Apply()
{
    const EngineVoice& v = voice();
    const float hz = v.FiringHz(revs_);
    const float share = HighShare(revs_);
    const float loudness = maxVolume * math::Lerp(idleVolume, 1.f, 0.5f * revs_ + 0.5f * accel_);
    // Slow motion slows the engine's sound with the game (the pause holds it anyway).
    const float scale = Time::timeScale();
    // A time scale of 0 falls back to 1, so a pause never sets the pitch to zero.
    const float slow = scale > 0.f && scale < 1.f ? scale : 1.f;
    low->pitch = hz / v.lowBaseHz * slow;
    high->pitch = hz / v.highBaseHz * slow;
    // Equal power across the crossfade.
    low->volume = math::Clamp(loudness * std::cos(share * 1.5707963f), 0.f, 1.f);
    // The squares of sine and cosine sum to 1: at share 0.5 both layers play at about 0.71 of the
    // loudness rather than half.
    high->volume = math::Clamp(loudness * std::sin(share * 1.5707963f), 0.f, 1.f);
    load->pitch = (0.8f + 0.6f * revs_) * slow;
    load->volume = math::Clamp(loadVolume * accel_ * (0.3f + 0.7f * revs_), 0.f, 1.f);
}

void CarAudio::LateUpdate()
{
    if (!low || !high || !load || !AudioBackend::Current().heard()) return;  // engine sound only: nobody listens
    float revs = 0.f;
    // Revs go to a local because revs_ holds the smoothed value; the accelerator is taken as it
    // is.
    Read(revs, accel_);
    const float dt = Time::unscaledDeltaTime();
    // Frame-rate independent: after revsSmoothing seconds 1 - e^-3, about 95%, of a step is
    // covered. Unscaled time keeps this rate in slow motion, and zero smoothing jumps straight to
    // the target.
    const float k = revsSmoothing > 0.f ? 1.f - std::exp(-3.f * dt / revsSmoothing) : 1.f;
    revs_ += (revs - revs_) * k;
    Apply();
}

}  // namespace wl
