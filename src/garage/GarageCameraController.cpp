#include "garage/GarageCameraController.h"

#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/UISystem.h"

namespace wl {

void GarageCameraController::Update()
{
    float axisX = 0.f;
    float axisY = 0.f;
    if (Input::GetMouseButton(2))
        Orbit(Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y"));
    else if (TouchDrag(axisX, axisY))
        Orbit(axisX, axisY);
}

void GarageCameraController::Orbit(float mouseX, float mouseY)
{
    yDeg -= mouseX * Sensitivity;
    xDeg = math::Clamp(xDeg + mouseY * Sensitivity, 0.f, 90.f);
    transform().SetRotation(math::Euler(xDeg, yDeg, 0.f));
}

bool GarageCameraController::TouchDrag(float& axisX, float& axisY)
{
    if (Input::touchCount() != 1) {
        dragFinger_ = -1;
        return false;
    }
    const Touch touch = Input::GetTouch(0);
    if (touch.phase == TouchPhase::Began) {
        // Only a drag that starts on no widget turns the view; one that starts on a
        // button or list belongs to it.
        const bool overWidget = UIOf(scene()).Raycast(touch.position, Input::screenSize()) != nullptr;
        dragFinger_ = overWidget ? -1 : touch.fingerId;
        return false;
    }
    if (touch.fingerId != dragFinger_) return false;
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
        dragFinger_ = -1;
        return false;
    }
    // Screen y grows downwards; "Mouse Y" is up positive.
    axisX = touch.deltaPosition.x * kTouchAxisPerPixel;
    axisY = -touch.deltaPosition.y * kTouchAxisPerPixel;
    return true;
}

}  // namespace wl
