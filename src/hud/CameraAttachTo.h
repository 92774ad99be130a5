#pragma once
#include "hud/CameraMode.h"

namespace wl {

// Mode of the race camera rig that rides fixed to a point of the car: the driver's
// seat when the car's view settings name one, else a point behind and above the
// car (in its own axes) looking past it at the road ahead, so the car and the road
// are in view and the camera is never inside the body.
class CameraAttachTo : public CameraMode {
public:
    Transform* attachTarget = nullptr;  // pose taken every frame; null: the point below
    Vec3 offset{0.f, 2.6f, -6.5f};      // m, in the car's axes (x right, y up, z forward)
    Vec3 lookAhead{0.f, 1.f, 6.f};      // m, in the car's axes: where the camera looks

    void SetViewConfig(const VehicleViewConfig& viewConfig) override;
    void Reset(Transform& self, Transform* target, Vec3 targetOffset) override;
    void Update(Transform& self, Transform* target, Vec3 targetOffset, float deltaTime) override;
};

}  // namespace wl
