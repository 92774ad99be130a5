#pragma once
#include "hud/CameraMode.h"

namespace wl {

// Mode of the race camera rig that rides fixed to a point of the car (the driver's
// seat when the car's view settings name one, else the target itself).
class CameraAttachTo : public CameraMode {
public:
    Transform* attachTarget = nullptr;  // pose taken every frame; null: the target

    void SetViewConfig(const VehicleViewConfig& viewConfig) override;
    void Reset(Transform& self, Transform* target, Vec3 targetOffset) override;
    void Update(Transform& self, Transform* target, Vec3 targetOffset, float deltaTime) override;
};

}  // namespace wl
