/*
 * Holds a camera over the followed car each frame; Start looks the car up by tag unless one is
 * already set.
 */
#include "hud/MiniMapCamera.h"

#include "platform/core/Scene.h"
#include "platform/render/Screen.h"

namespace wl {

void MiniMapCamera::Start()
{
    if (target) return;
    if (GameObject* car = scene().FindWithTag("Player")) target = &car->transform();
}

void MiniMapCamera::Update()
{
    if (!target || !Screen::seen()) return;  // the minimap's view only
    const Vec3 car = target->position();
    transform().SetPosition({car.x, Height, car.z});
    // Only the car's yaw is taken, so its pitch and roll do not tilt the map.
    transform().SetRotation(math::Euler(rotation, target->eulerAngles().y, 0.f));
}

}  // namespace wl
