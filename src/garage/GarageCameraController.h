#pragma once
#include "platform/core/Component.h"

namespace wl {

// Orbits the garage view: while the middle mouse button is held, "Mouse X" turns
// it about the vertical axis and "Mouse Y" tilts it, the tilt kept within 0-90
// degrees. On a touch screen one finger dragged over the empty showroom (on no
// widget) does the same.
class GarageCameraController : public Component {
public:
    void Update() override;

    float Sensitivity = 1.f;
    float yDeg = 0.f;  // degrees about the vertical axis, unbounded
    float xDeg = 0.f;  // degrees of tilt, 0..90

    // Degrees of axis value per pixel a finger moves: the same as the mouse axes.
    static constexpr float kTouchAxisPerPixel = 0.1f;

private:
    void Orbit(float mouseX, float mouseY);
    bool TouchDrag(float& axisX, float& axisY);
    int dragFinger_ = -1;  // finger that began on the empty showroom, or -1
};

}  // namespace wl
