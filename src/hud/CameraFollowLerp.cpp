/*
 * Trails the spawned car in physics steps. Start finds the car through its spawn point, so the
 * spawn must already hold it; FixedUpdate then closes part of the gap in position and rotation.
 */
#include "hud/CameraFollowLerp.h"

#include "hud/Readout.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "race/CarSpawn.h"
#include "vehicles/WheelVehicle.h"

namespace wl {

namespace {

// Normalised blend of two rotations, the short way round.
Quat Nlerp(Quat a, Quat b, float t)
{
    // q and -q are the same rotation; flipping one avoids blending the long way round.
    if (glm::dot(a, b) < 0.f) b = -b;
    return glm::normalize(Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                               a.z + (b.z - a.z) * t));
}

}  // namespace

void CameraFollowLerp::Start()
{
    carSpawn = carSpawnGO ? carSpawnGO->GetComponent<CarSpawn>() : nullptr;
    player = carSpawn && carSpawn->vehicle ? &carSpawn->vehicle->gameObject() : nullptr;
    if (!player) return;  // nothing to follow; the label stays empty
    target = &player->transform();
    vehicle = player->GetComponent<WheelVehicle>();
}

void CameraFollowLerp::FixedUpdate()
{
    Log::Info(std::string("Follow: ") + (follow ? "True" : "False"));
    Log::Info("target: " + (target ? target->gameObject().name : std::string("null")));
    if (!follow || !target) return;

    Transform& self = transform();
    const float dt = Time::fixedDeltaTime;
    const Quat before = self.rotation();

    const Vec3 car = target->position();
    Vec3 wanted = car + target->TransformDirection(offset);
    // Keeps the wanted place from dropping below a car that is tilted or upside down.
    if (wanted.y < car.y) wanted.y = car.y;

    // Turns the camera only to read the facing rotation; the blend below starts from the one saved
    // in before.
    self.LookAt(car);
    const Quat facing = self.rotation();
    // At multiplier 1 and a 0.02 s step, 2% of the gap closes.
    self.SetPosition(math::Lerp(self.position(), wanted, dt * lerpPositionMultiplier));
    self.SetRotation(Nlerp(before, facing, math::Clamp01(dt * lerpRotationMultiplier)));
    if (const Vec3 p = self.position(); p.y < 0.5f) self.SetPosition({p.x, 0.5f, p.z});

    readout::WriteSpeed(speedometer, vehicle, "Speed:");
}

}  // namespace wl
