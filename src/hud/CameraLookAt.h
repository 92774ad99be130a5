#pragma once
#include "hud/CameraMode.h"

#include <string>

namespace wl {

class Camera;

// Mode of the race camera rig that stays where it is and turns to watch the
// target, zooming the field of view to keep it framed (or by the mouse wheel).
class CameraLookAt : public CameraMode {
public:
    float damping = 6.f;            // 1/s, turn towards the target
    float minFov = 10.f;            // degrees
    float maxFov = 60.f;            // degrees
    float fovSpeed = 20.f;          // degrees per unit of the zoom axis
    float fovDamping = 4.f;         // 1/s
    bool autoFov = true;            // frame a sphere of targetRadius; false: zoom by the axis
    float targetRadius = 5.f;       // m, half the size kept in view
    bool adjustNearPlane = false;   // move the near plane in when zoomed
    float nearPlaneAtMinFov = 1.5f; // m, near plane at minFov
    std::string fovAxis = "Mouse ScrollWheel";

    void SetViewConfig(const VehicleViewConfig& viewConfig) override;
    void Initialize(Transform& self) override;
    void OnEnable(Transform& self, Transform* target, Vec3 targetOffset) override;
    void Reset(Transform& self, Transform* target, Vec3 targetOffset) override;
    void Update(Transform& self, Transform* target, Vec3 targetOffset, float deltaTime) override;
    void OnDisable(Transform& self, Transform* target, Vec3 targetOffset) override;

private:
    Camera* camera_ = nullptr;
    float savedFov_ = 60.f;   // degrees, restored when the mode ends
    float savedNear_ = 0.3f;  // m
    float wantedFov_ = 60.f;  // degrees
};

}  // namespace wl
