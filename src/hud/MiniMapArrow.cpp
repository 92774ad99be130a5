/*
 * Carries a marker along with the followed car each frame; Start looks the car up by tag unless
 * one is already set.
 */
#include "hud/MiniMapArrow.h"

#include "platform/core/Scene.h"
#include "platform/render/Screen.h"

namespace wl {

void MiniMapArrow::Start()
{
    if (target) return;
    if (GameObject* car = scene().FindWithTag("Player")) target = &car->transform();
}

void MiniMapArrow::Update()
{
    if (!target || !Screen::seen()) return;  // a marker for the eye only
    const Vec3 car = target->position();
    transform().SetPosition({car.x, Height, car.z});
    // Only the yaw is taken, so the marker stays level when the car pitches or rolls.
    transform().SetRotation(math::Euler(0.f, target->eulerAngles().y + 180.f, 0.f));
}

}  // namespace wl
