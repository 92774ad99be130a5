#include "samples/CarAudio.h"

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "vehicles/CarController.h"
#include "vehicles/WheelVehicle.h"

#include <algorithm>
#include <cmath>

namespace wl {

float CarAudio::GearboxRevs(float speedFraction)
{
    const float f = math::Clamp(speedFraction, 0.f, 1.f);
    const float band = 1.f / static_cast<float>(kGears);
    const int gear = std::min(static_cast<int>(f / band), kGears - 1);
    const float inGear = math::Clamp((f - band * static_cast<float>(gear)) / band, 0.f, 1.f);
    // Each gear's range starts part way up and reaches the top: 1st 0..1, top gear 0.8..1.
    const float gearShare = static_cast<float>(gear) / static_cast<float>(kGears);
    const float low = 1.f - (1.f - gearShare) * (1.f - gearShare);
    return math::Lerp(low, 1.f, inGear);
}

void CarAudio::Start()
{
    if (!drivetrain) drivetrain = gameObject().GetComponent<CarController>();
    if (!drivetrain && !vehicle) vehicle = gameObject().GetComponent<WheelVehicle>();
    if (!source) {
        source = &gameObject().AddComponent<AudioSource>();
        source->clip = AudioClips::Get("engine");
    }
    source->loop = true;
    source->group = AudioGroup::Engine;
    source->spatialBlend = 1.f;
    source->minDistance = 8.f;
    source->maxDistance = maxDistance;
    Read();
    source->pitch = math::Lerp(lowPitch, highPitch, revs_);
    source->volume = 0.f;
    if (source->clip) source->Play();
}

void CarAudio::Read()
{
    if (drivetrain) {
        revs_ = math::Clamp(drivetrain->Revs, 0.f, 1.f);
        accel_ = math::Clamp(drivetrain->AccelInput, 0.f, 1.f);
    } else if (vehicle) {
        const float top = std::max(1.f, static_cast<float>(vehicle->GetMaxSpeed()));
        revs_ = GearboxRevs(std::fabs(vehicle->speed) / top);
        accel_ = math::Clamp(std::fabs(vehicle->throttle), 0.f, 1.f);
    } else {
        revs_ = accel_ = 0.f;
    }
}

void CarAudio::Update()
{
    if (!source) return;
    Read();
    source->pitch = math::Lerp(lowPitch, highPitch, revs_);
    const float loudness = math::Lerp(idleVolume, 1.f, accel_);
    source->volume = math::Clamp(maxVolume * loudness, 0.f, 1.f);
}

}  // namespace wl
