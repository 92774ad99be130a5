#pragma once
#include "hud/CameraMode.h"

#include <string>

namespace wl {

// Mode of the race camera rig that flies free: the mouse turns it, the movement
// axes fly it, with damped speed.
class CameraFree : public CameraMode {
public:
    bool enableMovement = true;
    float movementSpeed = 20.f;    // m/s at full axis
    float movementDamping = 5.f;   // 1/s
    float lookSpeed = 5.f;         // degrees per unit of the look axes
    std::string forwardAxis = "Vertical";
    std::string sidewaysAxis = "Horizontal";
    std::string upwardAxis;        // empty: no vertical flight
    std::string lookHorizontalAxis = "Mouse X";
    std::string lookVerticalAxis = "Mouse Y";

    void Reset(Transform& self, Transform* target, Vec3 targetOffset) override;
    void Update(Transform& self, Transform* target, Vec3 targetOffset, float deltaTime) override;

private:
    Vec3 velocity_{0.f};  // m/s
    float yaw_ = 0.f;     // degrees
    float pitch_ = 0.f;   // degrees, -89..89
};

}  // namespace wl
