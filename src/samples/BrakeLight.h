#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <memory>

namespace wl {

class CarController;
class Material;
class WheelVehicle;
struct CarBodyShape;

// The rear lights of a car, on an object of their own: dim red while driving and
// bright, glowing red while the car brakes. An opponent brakes while its
// drivetrain's BrakeInput is above zero; the player while the handbrake holds or
// the throttle is negative with the car still rolling forward (the brake button
// turns into reverse once the car stops). Each car has its own material.
class BrakeLight : public Component {
public:
    CarController* drivetrain = nullptr;  // opponent car
    WheelVehicle* vehicle = nullptr;      // player car (read when there is no drivetrain)
    std::shared_ptr<Material> material;   // this car's lights alone

    Vec4 offColor{0.7f, 0.05f, 0.04f, 1.f};   // the body's tail-light red
    Vec4 onColor{1.f, 0.2f, 0.15f, 1.f};
    Vec4 offEmission{0.1f, 0.f, 0.f, 1.f};
    Vec4 onEmission{2.f, 0.2f, 0.12f, 1.f};
    static constexpr float kRollingSpeed = 1.f;  // km/h forward above which a negative throttle brakes

    // Builds the lights at the tail of a car of that body shape, as a child
    // "BrakeLight" of `car`, reading whichever controller the car carries.
    static BrakeLight& Attach(GameObject& car, const CarBodyShape& shape);

    void Start() override;
    void LateUpdate() override;

    bool lit() const { return lit_; }
    // Whether the car brakes now, from its controller.
    bool Braking() const;

private:
    void Show(bool on);

    bool lit_ = false;
    bool shown_ = false;
};

}  // namespace wl
