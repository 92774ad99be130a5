/*
 * Sets up the physics world the vehicle tests drive in: ground, boxes and ramps, control buttons,
 * and cars made from prefabs. The ground and ramps are built through Box, and the functions return
 * references to objects that live in the scene.
 */
#include "CarWorld.h"

#include "platform/core/Scene.h"
#include "support/TestSupport.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "vehicles/CarController.h"
#include "vehicles/CarPrefabs.h"
#include "vehicles/WheelVehicle.h"
#include "vehicles/btnControl.h"

namespace wl::test {

CarWorld::CarWorld()
{
    // 1 m thick and centred at -0.5, so the top face lies at y = 0.
    Box("Ground", Vec3(0.f, -0.5f, 0.f), Vec3(2000.f, 1.f, 2000.f));
}

GameObject& CarWorld::Box(const std::string& name, Vec3 centre, Vec3 size, Quat rotation)
{
    GameObject& go = scene().CreateGameObject(name);
    go.transform().SetPosition(centre);
    go.transform().SetRotation(rotation);
    go.AddComponent<BoxCollider>().SetSize(size);
    return go;
}

GameObject& CarWorld::Ramp(float z0, float degrees)
{
    const float length = 6.f;
    const Quat tilt = math::Euler(-degrees, 0.f, 0.f);  // nose up: +Z rises
    // Box wants a centre, so it is worked out from the lower edge: half the length up the slope,
    // then half the thickness below the surface. At 12 degrees halfAlong is about (0, 0.62, 2.93).
    const Vec3 halfAlong = tilt * Vec3(0.f, 0.f, length * 0.5f);
    const Vec3 down = tilt * Vec3(0.f, -0.25f, 0.f);  // the top face starts on the ground at z0
    return Box("Ramp", Vec3(0.f, 0.f, z0) + halfAlong + down, Vec3(8.f, 0.5f, length), tilt);
}

btnControl& CarWorld::Button(const std::string& objectName)
{
    return scene().CreateGameObject(objectName).AddComponent<btnControl>();
}

CarWorld::Buttons CarWorld::AllButtons()
{
    // The pointers fill the fields of Buttons by position, so this order must match their
    // declaration.
    return {&Button("btnThrottle"), &Button("btnBrake"), &Button("btnLeft"),
            &Button("btnRight"),    &Button("btnBoost"), &Button("btnHandbrake")};
}

const CarDefinition& CarWorld::ShippedCar(int index)
{
    // Parsed once, on the first call, so returned references stay valid between tests. An index
    // out of range, negative ones included, makes at() throw.
    static const std::vector<CarDefinition> cars = LoadCarDefinitions(SourceFolder() / "content/cars.json");
    return cars.at(static_cast<size_t>(index));
}

WheelVehicle& CarWorld::PlayerCar(const CarDefinition& car, Vec3 position, float headingDegrees)
{
    GameObject& root = scene().Instantiate(PlayerCarPrefab(car), position, math::Euler(0.f, headingDegrees, 0.f));
    return *root.GetComponent<WheelVehicle>();
}

CarController& CarWorld::OpponentCar(const CarDefinition& car, Vec3 position, float headingDegrees)
{
    GameObject& root = scene().Instantiate(OpponentCarPrefab(car), position, math::Euler(0.f, headingDegrees, 0.f));
    return *root.GetComponent<CarController>();
}

}  // namespace wl::test
