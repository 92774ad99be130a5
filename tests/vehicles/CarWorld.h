#pragma once
#include "platform/core/Math.h"
#include "support/TestSupport.h"
#include "vehicles/CarDefinition.h"

#include <string>

namespace wl {
class btnControl;
class CarController;
class DamageIA;
class Damage;
class GameObject;
class WheelVehicle;
}  // namespace wl

namespace wl::test {

// A headless scene with a real physics world for car tests: flat ground, and on
// request walls and a ramp.
class CarWorld {
public:
    CarWorld();

    Scene& scene() { return runner_.scene(); }
    void Step(int frames = 1) { runner_.Step(frames); }
    void StepSeconds(double seconds) { runner_.StepSeconds(seconds); }

    // A static box; the ground is one, 2 km square, its top at y = 0.
    GameObject& Box(const std::string& name, Vec3 centre, Vec3 size, Quat rotation = Quat(1.f, 0.f, 0.f, 0.f));
    // A ramp rising along +Z from z0, `degrees` steep, 6 m long and 8 m wide.
    GameObject& Ramp(float z0, float degrees);

    // An on-screen driving button: an object of that name carrying btnControl.
    btnControl& Button(const std::string& objectName);
    // All six driving buttons, as the race overlay has them.
    struct Buttons {
        btnControl* throttle;
        btnControl* brake;
        btnControl* left;
        btnControl* right;
        btnControl* boost;
        btnControl* handbrake;
    };
    Buttons AllButtons();

    // Cars from the shipped definitions (content/cars.json), built by the prefabs.
    static const CarDefinition& ShippedCar(int index);
    WheelVehicle& PlayerCar(const CarDefinition& car, Vec3 position = Vec3(0.f), float headingDegrees = 0.f);
    CarController& OpponentCar(const CarDefinition& car, Vec3 position = Vec3(0.f), float headingDegrees = 0.f);

private:
    SceneRunner runner_;
};

}  // namespace wl::test
