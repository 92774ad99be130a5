/*
 * Keeps the rig on a sphere around the aimed point, facing it. Input moves the wanted yaw, pitch
 * and distance, the current values chase them, and Update builds the pose from the current ones
 * alone. Reset makes both sets equal, so no damping is left over from an earlier orbit.
 */
#include "hud/CameraMouseOrbit.h"

#include "hud/VehicleViewConfig.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"

#include <cmath>

namespace wl {

void CameraMouseOrbit::SetViewConfig(const VehicleViewConfig& viewConfig)
{
    distance = viewConfig.viewDistance;
    minDistance = viewConfig.viewMinDistance;
}

void CameraMouseOrbit::Reset(Transform& self, Transform* target, Vec3 targetOffset)
{
    if (!target) return;
    // Start the orbit from where the rig already is, so switching modes does not jump.
    const Vec3 p = target->position() + targetOffset;
    const Vec3 o = self.position() - p;
    const float length = glm::length(o);
    if (length > 0.01f) {
        // This is the yaw of the view from the rig to the point, hence the minus signs: a rig at
        // offset (0, 0, -10) gets 0 degrees, one at (-10, 0, 0) gets 90.
        orbitX_ = std::atan2(-o.x, -o.z) * math::Rad2Deg;
        // Rounding can push the ratio just past 1, where asin would give NaN.
        orbitY_ = std::asin(math::Clamp(o.y / length, -1.f, 1.f)) * math::Rad2Deg;
        orbitDistance_ = length;
    } else {
        // A rig on the point itself has no direction to keep, so it starts behind the target,
        // looking down 20 degrees.
        orbitX_ = target->eulerAngles().y;
        orbitY_ = 20.f;
        orbitDistance_ = distance;
    }
    orbitY_ = math::Clamp(orbitY_, minVerticalAngle, maxVerticalAngle);
    orbitDistance_ = math::Clamp(orbitDistance_, minDistance, maxDistance);
    currentX_ = orbitX_;
    currentY_ = orbitY_;
    currentDistance_ = orbitDistance_;
}

void CameraMouseOrbit::Update(Transform& self, Transform* target, Vec3 targetOffset, float deltaTime)
{
    if (!target) return;
    orbitX_ += Input::GetAxis(horizontalAxis) * horizontalSpeed;
    orbitY_ = math::Clamp(orbitY_ - Input::GetAxis(verticalAxis) * verticalSpeed, minVerticalAngle, maxVerticalAngle);
    orbitDistance_ =
        math::Clamp(orbitDistance_ - Input::GetAxis(distanceAxis) * distanceSpeed, minDistance, maxDistance);

    // The wanted yaw is not limited and can pass a full turn, so it is blended as an angle; the
    // pitch stays within its limits and needs only a plain blend.
    currentX_ = math::LerpAngle(currentX_, orbitX_, orbitDamping * deltaTime);
    currentY_ = math::Lerp(currentY_, orbitY_, orbitDamping * deltaTime);
    currentDistance_ = math::Lerp(currentDistance_, orbitDistance_, distanceDamping * deltaTime);

    const Quat rotation = math::Euler(currentY_, currentX_, 0.f);
    const Vec3 p = target->position() + targetOffset;
    self.SetPositionAndRotation(p - rotation * math::Forward * currentDistance_, rotation);
}

}  // namespace wl
