#include "hud/CameraAttachTo.h"

#include "hud/VehicleViewConfig.h"
#include "platform/core/Transform.h"

namespace wl {

void CameraAttachTo::SetViewConfig(const VehicleViewConfig& viewConfig)
{
    if (viewConfig.driverView) attachTarget = viewConfig.driverView;
}

void CameraAttachTo::Reset(Transform& self, Transform* target, Vec3 targetOffset)
{
    Update(self, target, targetOffset, 0.f);
}

void CameraAttachTo::Update(Transform& self, Transform* target, Vec3 /*targetOffset*/, float /*deltaTime*/)
{
    if (!target) return;
    const Transform& anchor = attachTarget ? *attachTarget : *target;
    self.SetPositionAndRotation(anchor.position(), anchor.rotation());
}

}  // namespace wl
