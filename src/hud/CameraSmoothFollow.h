#pragma once
#include "hud/CameraMode.h"

namespace wl {

class Camera;
class WheelVehicle;

// Chase mode of the race camera rig: sits behind the target's direction of travel
// (or its heading) with damped yaw and height, and keeps clear of walls through
// the car's own ray queries.
class CameraSmoothFollow : public CameraMode {
public:
    float distance = 10.f;          // m behind the aimed point
    float height = 5.f;             // m above it
    float viewHeightRatio = 0.5f;   // share of `height` above the aimed point that the camera looks at
    bool lookBehind = false;        // follow the reversed direction of travel
    float heightDamping = 2.f;      // 1/s
    float rotationDamping = 3.f;    // 1/s
    bool followVelocity = true;     // turn with the direction of travel; false: with the target's heading
    float velocityDamping = 5.f;    // 1/s

    WheelVehicle* m_vehicle = nullptr;  // the target's controller, for the wall checks
    Camera* m_camera = nullptr;         // first camera on the rig or its children
    Vec3 m_smoothLastPos{0.f};          // m, aimed point at the last update
    Vec3 m_smoothVelocity{0.f};         // m/s, damped horizontal velocity of the aimed point
    float m_smoothTargetAngle = 0.f;    // degrees, yaw the camera heads for
    float m_selfRotationAngle = 0.f;    // degrees, current yaw around the target
    float m_selfHeight = 0.f;           // m, current world height

    void SetViewConfig(const VehicleViewConfig& viewConfig) override;
    void Initialize(Transform& self) override;
    void Reset(Transform& self, Transform* target, Vec3 targetOffset) override;
    void Update(Transform& self, Transform* target, Vec3 targetOffset, float deltaTime) override;
};

}  // namespace wl
