/*
 * Places the rig behind the target with a yaw and a world height that lag, then looks at a point
 * above the aimed one. Update derives a velocity from how far the aimed point moved since the last
 * frame, turns it into a yaw, and lets the vehicle's cast limit how far out the camera sits. Reset
 * seeds this state and finds the vehicle, so it has to run before Update follows a new target.
 */
#include "hud/CameraSmoothFollow.h"

#include "hud/VehicleCameraController.h"
#include "hud/VehicleViewConfig.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "vehicles/WheelVehicle.h"

#include <cmath>

namespace wl {

void CameraSmoothFollow::SetViewConfig(const VehicleViewConfig& viewConfig)
{
    distance = viewConfig.viewDistance;
    height = viewConfig.viewHeight;
    rotationDamping = viewConfig.viewDamping;
}

void CameraSmoothFollow::Initialize(Transform& self) { m_camera = self.gameObject().GetComponentInChildren<Camera>(); }

void CameraSmoothFollow::Reset(Transform& self, Transform* target, Vec3 targetOffset)
{
    if (!target) return;
    // The target may be a look-at point inside the car: the controller is above it.
    m_vehicle = target->gameObject().GetComponentInParent<WheelVehicle>();
    m_smoothLastPos = target->position() + targetOffset;
    // Seeded along the heading, so the first measured velocities are blended with a sensible
    // direction rather than with zero.
    m_smoothVelocity = target->forward() * 2.f;
    m_smoothTargetAngle = target->eulerAngles().y;
    m_selfRotationAngle = self.eulerAngles().y;
    m_selfHeight = self.position().y;
}

void CameraSmoothFollow::Update(Transform& self, Transform* target, Vec3 targetOffset, float deltaTime)
{
    if (!target) return;
    // A frame without time gives no velocity; moving on it would divide by zero.
    if (!(deltaTime > 0.f)) return;

    const Vec3 p = target->position() + targetOffset;
    Vec3 v = (p - m_smoothLastPos) / deltaTime;
    if (lookBehind) v = -v;
    m_smoothLastPos = p;
    // Vertical motion has no part in the yaw and must not count towards the 1 m/s threshold
    // either.
    v.y = 0.f;

    // At 1 m/s or less the last yaw holds, so a car coming to rest does not swing the camera.
    if (glm::length(v) > 1.f) {
        m_smoothVelocity += (v - m_smoothVelocity) * math::Clamp01(velocityDamping * deltaTime);
        m_smoothTargetAngle = std::atan2(m_smoothVelocity.x, m_smoothVelocity.z) * 57.29578f;
    }
    if (!followVelocity) m_smoothTargetAngle = target->eulerAngles().y;

    m_selfRotationAngle = math::LerpAngle(m_selfRotationAngle, m_smoothTargetAngle, rotationDamping * deltaTime);
    m_selfHeight = math::Lerp(m_selfHeight, target->position().y + targetOffset.y + height, heightDamping * deltaTime);

    Vec3 c = p - (math::AngleAxis(m_selfRotationAngle, math::Up) * math::Forward) * distance;
    // The yaw offset is level, so distance is measured along the ground and the damped height is
    // set separately.
    c.y = m_selfHeight;
    const Vec3 l = p + math::Up * height * viewHeightRatio;

    if (m_vehicle && controller && controller->cameraCollisions) {
        if (m_camera) {
            const Vec3 d = c - l;
            const Vec3 n = math::Normalized(d);
            const float nearClip = m_camera->nearClipPlane;
            // Half the height of the near plane plus 0.1 m of room: a near plane of 0.3 m at 60
            // degrees gives 0.1 + 0.3 * tan(30), about 0.27 m.
            const float radius = 0.1f + nearClip * std::tan(m_camera->fieldOfView * 0.01745329f * 0.5f);
            // A camera closer than its near plane casts nothing instead of a negative distance.
            const float maxDistance = std::max(0.f, glm::length(d) - nearClip);
            const float hit = m_vehicle->SphereRaycastOthers(l, n, radius, maxDistance, controller->collisionMask);
            // The cast's result is used as a distance from the look-at point, so the camera stays
            // on the same line of sight.
            c = l + n * hit;
        } else {
            c = m_vehicle->RaycastOthers(l, c, controller->collisionMask);
        }
    }

    self.SetPosition(c);
    self.LookAt(l);
}

}  // namespace wl
