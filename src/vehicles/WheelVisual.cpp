#include "vehicles/WheelVisual.h"

#include "platform/physics/WheelCollider.h"
#include "platform/render/Screen.h"

namespace wl {

void WheelVisual::LateUpdate()
{
    if (!wheel || !Screen::seen()) return;  // the wheel as drawn, nothing else
    Vec3 position;
    Quat rotation;
    wheel->GetWorldPose(position, rotation);
    transform().SetPositionAndRotation(position, rotation);
}

}  // namespace wl
