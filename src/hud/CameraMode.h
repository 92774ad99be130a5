#pragma once
#include "platform/core/Math.h"

#include <string>

namespace wl {

class Transform;
class VehicleCameraController;
class VehicleViewConfig;

// One way for the race camera rig to follow its target. The rig calls the hooks;
// `self` is the rig's transform, `target` what it follows (may be null) and
// `targetOffset` the world offset from the target's origin to the point aimed at.
class CameraMode {
public:
    virtual ~CameraMode() = default;

    std::string hotKey;                          // selects this mode directly; empty: none
    VehicleCameraController* controller = nullptr;  // set when the rig is enabled

    virtual void SetViewConfig(const VehicleViewConfig&) {}
    virtual void Initialize(Transform& /*self*/) {}
    virtual void OnEnable(Transform& /*self*/, Transform* /*target*/, Vec3 /*targetOffset*/) {}
    virtual void Reset(Transform& /*self*/, Transform* /*target*/, Vec3 /*targetOffset*/) {}
    virtual void Update(Transform& /*self*/, Transform* /*target*/, Vec3 /*targetOffset*/, float /*deltaTime*/) {}
    virtual void OnDisable(Transform& /*self*/, Transform* /*target*/, Vec3 /*targetOffset*/) {}
};

}  // namespace wl
