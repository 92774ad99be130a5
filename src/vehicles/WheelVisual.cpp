#include "vehicles/WheelVisual.h"

#include "platform/physics/WheelCollider.h"

namespace wl {

void WheelVisual::LateUpdate()
{
    if (!wheel) return;
    Vec3 position;
    Quat rotation;
    wheel->GetWorldPose(position, rotation);
    transform().SetPositionAndRotation(position, rotation);
}

}  // namespace wl
