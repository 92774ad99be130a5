#pragma once
#include "hud/CameraMode.h"

#include <string>

namespace wl {

// Mode of the race camera rig that orbits the target: the mouse turns it around
// and up and down, the wheel moves it in and out, all damped.
class CameraMouseOrbit : public CameraMode {
public:
    float distance = 10.f;          // m, starting distance from the aimed point
    float minVerticalAngle = -20.f; // degrees, lowest pitch (negative: from below)
    float maxVerticalAngle = 80.f;  // degrees, highest pitch
    float horizontalSpeed = 5.f;    // degrees per unit of the horizontal axis
    float verticalSpeed = 2.5f;     // degrees per unit of the vertical axis
    float orbitDamping = 4.f;       // 1/s
    float minDistance = 5.f;        // m
    float maxDistance = 50.f;       // m
    float distanceSpeed = 10.f;     // m per unit of the distance axis
    float distanceDamping = 4.f;    // 1/s
    std::string horizontalAxis = "Mouse X";
    std::string verticalAxis = "Mouse Y";
    std::string distanceAxis = "Mouse ScrollWheel";

    void SetViewConfig(const VehicleViewConfig& viewConfig) override;
    void Reset(Transform& self, Transform* target, Vec3 targetOffset) override;
    void Update(Transform& self, Transform* target, Vec3 targetOffset, float deltaTime) override;

private:
    float orbitX_ = 0.f, orbitY_ = 20.f, orbitDistance_ = 10.f;     // wanted yaw, pitch (degrees), distance (m)
    float currentX_ = 0.f, currentY_ = 20.f, currentDistance_ = 10.f;  // damped values
};

}  // namespace wl
