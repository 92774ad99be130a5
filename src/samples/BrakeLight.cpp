/*
 * Builds a car's tail lamps and recolours them as it brakes. Attach creates the lamp object, its
 * material and mesh, and picks the controller to read. After that Braking is polled late in each
 * frame, and Show writes the colours and records the state they stand for.
 */
#include "samples/BrakeLight.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/mesh/CarBody.h"
#include "platform/render/mesh/MeshBuilder.h"
#include "vehicles/CarController.h"
#include "vehicles/WheelVehicle.h"

namespace wl {

BrakeLight& BrakeLight::Attach(GameObject& car, const CarBodyShape& shape)
{
    GameObject& go = car.scene().CreateGameObject("BrakeLight", &car.transform());
    go.layer = car.layer;
    // Two lamps over the tail lights, just behind the bumper so they are not hidden by it.
    const float halfWidth = 0.5f * shape.width * (1.f - shape.tailTaper);
    const float y = shape.tailHeight - 0.1f;
    const float z = -0.5f * shape.length - 0.02f;
    MeshBuilder lamps;
    for (float side : {-1.f, 1.f})
        lamps.AddBox(Vec3(side * halfWidth * 0.66f, y, z), Vec3(halfWidth * 0.5f, 0.08f, 0.04f));

    auto& light = go.AddComponent<BrakeLight>();
    light.material = std::make_shared<Material>(ShaderType::Standard, light.offColor, "BrakeLight");
    go.AddComponent<MeshRenderer>(lamps.Build(), light.material).castShadows = false;
    light.drivetrain = car.GetComponent<CarController>();
    if (!light.drivetrain) light.vehicle = car.GetComponent<WheelVehicle>();
    return light;
}

bool BrakeLight::Braking() const
{
    if (drivetrain) return drivetrain->BrakeInput > 0.f;
    if (vehicle) {
        if (vehicle->handbrake || vehicle->manualHandbrake) return true;
        // Speed is signed: throttle -1 at 30 km/h lights the lamps, while at -10 km/h the same
        // throttle is reversing and leaves them dark.
        return vehicle->throttle < 0.f && vehicle->speed > kRollingSpeed;
    }
    return false;
}

void BrakeLight::Start() { Show(Braking()); }

void BrakeLight::LateUpdate()
{
    const bool on = Braking();
    // The material is written only on a change. Until Show has run once, shown_ forces a write,
    // since lit_ starts false and would match a car that isn't braking.
    if (on != lit_ || !shown_) Show(on);
}

void BrakeLight::Show(bool on)
{
    lit_ = on;
    shown_ = true;
    if (!material) return;
    material->color = on ? onColor : offColor;
    material->SetColor("_EmissionColor", on ? onEmission : offEmission);
}

}  // namespace wl
