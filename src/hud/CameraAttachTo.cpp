/*
 * Sets the camera's pose outright each update, from attachTarget or from two points in the car's
 * axes.
 */
#include "hud/CameraAttachTo.h"

#include "hud/VehicleViewConfig.h"
#include "platform/core/Transform.h"

namespace wl {

void CameraAttachTo::SetViewConfig(const VehicleViewConfig& viewConfig)
{
    // A car without a driver's view leaves attachTarget as it is.
    if (viewConfig.driverView) attachTarget = viewConfig.driverView;
}

void CameraAttachTo::Reset(Transform& self, Transform* target, Vec3 targetOffset)
{
    // Nothing is smoothed, so one update already gives the final pose.
    Update(self, target, targetOffset, 0.f);
}

void CameraAttachTo::Update(Transform& self, Transform* target, Vec3 /*targetOffset*/, float /*deltaTime*/)
{
    if (!target) return;
    if (attachTarget) {
        self.SetPositionAndRotation(attachTarget->position(), attachTarget->rotation());
        return;
    }
    const Vec3 at = target->TransformPoint(offset);
    // With the default points the view runs along (0, -1.6, 12.5) in the car's axes: forward and
    // slightly down.
    self.SetPositionAndRotation(at, math::LookRotation(target->TransformPoint(lookAhead) - at));
}

}  // namespace wl
