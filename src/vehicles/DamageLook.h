#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <vector>

namespace wl {

class CarController;
class CarLivery;
class Light;
class ParticleSystem;
class WheelVehicle;

// What damage looks like on a car, from its controller's health percentage: below
// 50 % it smokes; below 25 % it burns and its paint darkens; destroyed, it is a
// charred, burning wreck with its loose parts knocked askew, and an opponent's
// wreck is tagged "Obstacle" so the other drivers steer round it. The wreck keeps
// its body and colliders: it stays on the track for everyone to hit.
class DamageLook : public Component {
public:
    enum class Stage { Intact, Smoking, Burning, Wrecked };

    static constexpr int kSmokingBelow = 50;  // health percentage
    static constexpr int kBurningBelow = 25;  // health percentage

    WheelVehicle* vehicle = nullptr;       // the player's controller, or
    CarController* drivetrain = nullptr;   // an opponent's; found on this object when unset
    CarLivery* livery = nullptr;           // the paint that darkens
    ParticleSystem* smoke = nullptr;       // grey smoke from the bonnet
    ParticleSystem* fire = nullptr;        // flames
    Light* fireLight = nullptr;            // the flames' flickering light
    std::vector<GameObject*> looseParts;   // knocked askew on the wreck (spoilers, kits)
    std::vector<GameObject*> taggedParts;  // objects carrying the car's tag (root, collider objects)

    Stage stage() const { return stage_; }

    void Start() override;
    void LateUpdate() override;

private:
    Stage Judge() const;
    void Show(Stage stage);

    Stage stage_ = Stage::Intact;
    Vec4 paintColor_{1.f};
    bool havePaintColor_ = false;
    float phase_ = 0.f;  // s
};

}  // namespace wl
