/*
 * Turns the rig in place towards the aimed point and zooms the camera to suit the range.
 * Initialize finds the camera that the other hooks drive; without one the rig still turns, but
 * nothing zooms. OnEnable saves the lens settings that OnDisable puts back, so the two have to run
 * as a pair, with Update changing those settings in between.
 */
#include "hud/CameraLookAt.h"

#include "hud/VehicleViewConfig.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

#include <cmath>

namespace wl {

void CameraLookAt::SetViewConfig(const VehicleViewConfig& viewConfig)
{
    // A config without a positive diameter leaves the radius as it was.
    if (viewConfig.targetDiameter > 0.f) targetRadius = viewConfig.targetDiameter * 0.5f;
}

void CameraLookAt::Initialize(Transform& self) { camera_ = self.gameObject().GetComponentInChildren<Camera>(); }

void CameraLookAt::OnEnable(Transform& /*self*/, Transform* /*target*/, Vec3 /*targetOffset*/)
{
    if (!camera_) return;
    savedFov_ = camera_->fieldOfView;
    savedNear_ = camera_->nearClipPlane;
    wantedFov_ = math::Clamp(savedFov_, minFov, maxFov);
}

void CameraLookAt::Reset(Transform& self, Transform* target, Vec3 targetOffset)
{
    if (!target) return;
    const Vec3 toTarget = target->position() + targetOffset - self.position();
    if (glm::length(toTarget) > 1e-4f) self.SetRotation(math::LookRotation(toTarget));
}

void CameraLookAt::Update(Transform& self, Transform* target, Vec3 targetOffset, float deltaTime)
{
    if (!target) return;
    const Vec3 toTarget = target->position() + targetOffset - self.position();
    const float range = glm::length(toTarget);
    // Within 0.1 mm of the point there is no direction to look along, so the rotation is kept.
    if (range > 1e-4f) self.SetRotation(math::Slerp(self.rotation(), math::LookRotation(toTarget), damping * deltaTime));
    if (!camera_) return;

    // The automatic angle is what a sphere of targetRadius spans at this range: 5 m seen from 10 m
    // gives 2 * atan(0.5), about 53 degrees, and from 50 m about 11.
    if (autoFov)
        wantedFov_ = range > 1e-4f ? 2.f * std::atan(targetRadius / range) * math::Rad2Deg : maxFov;
    else
        wantedFov_ -= Input::GetAxis(fovAxis) * fovSpeed;
    wantedFov_ = math::Clamp(wantedFov_, minFov, maxFov);
    camera_->fieldOfView = math::Lerp(camera_->fieldOfView, wantedFov_, fovDamping * deltaTime);
    // Blends by the damped field of view, not the wanted one, so the near plane moves in step with
    // the visible zoom.
    if (adjustNearPlane)
        camera_->nearClipPlane =
            math::Lerp(nearPlaneAtMinFov, savedNear_, math::InverseLerp(minFov, maxFov, camera_->fieldOfView));
}

void CameraLookAt::OnDisable(Transform& /*self*/, Transform* /*target*/, Vec3 /*targetOffset*/)
{
    if (!camera_) return;
    camera_->fieldOfView = savedFov_;
    camera_->nearClipPlane = savedNear_;
}

}  // namespace wl
