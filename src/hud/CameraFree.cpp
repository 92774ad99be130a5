/*
 * Keeps yaw, pitch and velocity between updates; Reset takes the angles from the camera's present
 * pose, so the view doesn't jump on entry.
 */
#include "hud/CameraFree.h"

#include "platform/core/Transform.h"
#include "platform/input/Input.h"

namespace wl {

namespace {

float Axis(const std::string& name) { return name.empty() ? 0.f : Input::GetAxis(name); }

}  // namespace

void CameraFree::Reset(Transform& self, Transform* /*target*/, Vec3 /*targetOffset*/)
{
    const Vec3 e = self.eulerAngles();
    yaw_ = e.y;
    // Brings the angle into -180..180 before clamping: 350 becomes -10, where a bare clamp would
    // give 89.
    pitch_ = math::Clamp(e.x > 180.f ? e.x - 360.f : e.x, -89.f, 89.f);
    velocity_ = Vec3(0.f);
}

void CameraFree::Update(Transform& self, Transform* target, Vec3 /*targetOffset*/, float deltaTime)
{
    // Without a target the camera neither turns nor moves.
    if (!target) return;
    yaw_ += Axis(lookHorizontalAxis) * lookSpeed;
    pitch_ = math::Clamp(pitch_ - Axis(lookVerticalAxis) * lookSpeed, -89.f, 89.f);
    const Quat rotation = math::Euler(pitch_, yaw_, 0.f);
    self.SetRotation(rotation);
    if (!enableMovement) return;

    const Vec3 wanted = (rotation * math::Forward * Axis(forwardAxis) + rotation * math::Right * Axis(sidewaysAxis) +
                         math::Up * Axis(upwardAxis)) *
                        movementSpeed;
    // With damping 5 and a 0.02 s frame, velocity covers a tenth of the difference: from rest
    // towards 20 m/s, 2 m/s.
    velocity_ = math::Lerp(velocity_, wanted, movementDamping * deltaTime);
    self.Translate(velocity_ * deltaTime);
}

}  // namespace wl
