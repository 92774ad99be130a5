#include "hud/SmoothChaseCamera.h"

#include "hud/AngleSmoothing.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/RigidBody.h"
#include "race/CarSpawn.h"
#include "vehicles/WheelVehicle.h"

namespace wl {

void SmoothChaseCamera::Start()
{
    carSpawn = carSpawnGO ? carSpawnGO->GetComponent<CarSpawn>() : nullptr;
    player = carSpawn && carSpawn->vehicle ? &carSpawn->vehicle->gameObject() : nullptr;
    offset = player ? transform().position() - player->transform().position() : Vec3(0.f);
    lookAtVector = Vec3(0.f, lookAtHeight, 0.f);
    if (!player) return;  // nothing to follow; the labels stay empty
    target = &player->transform();
    vehicle = player->GetComponent<WheelVehicle>();
    // No scene can name the body of a car that is only created at load: take the car's.
    if (!parentRigidbody) parentRigidbody = player->GetComponent<RigidBody>();
}

void SmoothChaseCamera::LateUpdate()
{
    if (!target) return;
    const float dt = Time::deltaTime();
    Transform& self = transform();

    wantedHeight = target->position().y + height;
    currentHeight = self.position().y;
    wantedRotationAngle = target->eulerAngles().y;
    currentRotationAngle = self.eulerAngles().y;

    currentRotationAngle = SmoothDampAngle(currentRotationAngle, wantedRotationAngle, yVelocity, rotationSnapTime, dt);
    currentHeight = math::Lerp(currentHeight, wantedHeight, heightDamping * dt);

    wantedPosition = Vec3(target->position().x, currentHeight, target->position().z);
    // Plain smoothing for the distance: the angle form would wrap a stretched
    // distance of more than 180 m from the current one into a negative value.
    const float speed = parentRigidbody ? glm::length(parentRigidbody->velocity()) : 0.f;
    usedDistance = math::SmoothDamp(usedDistance, distance + speed * distanceMultiplier, zVelocity, distanceSnapTime, dt);

    const float yawRad = currentRotationAngle * math::Deg2Rad;
    wantedPosition.x -= usedDistance * std::sin(yawRad);
    wantedPosition.z -= usedDistance * std::cos(yawRad);

    self.SetPosition(wantedPosition);
    self.LookAt(target->position() + lookAtVector);
}

}  // namespace wl
