#pragma once
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"

#include <cstdint>
#include <vector>

namespace wl {

class WheelVehicle;

// The race scene's spawn point: creates the car the race was set up with at its own
// pose and tags it "Player" before any component of the scene starts.
class CarSpawn : public Component {
public:
    std::vector<Prefab> Cars;  // in garage order
    int32_t CarToSpawn = 0;    // position in Cars (scene-set); one outside it spawns car 0
    WheelVehicle* vehicle = nullptr;

    void Awake() override;
    GameObject* GetCar() const;

private:
    GameObject* car_ = nullptr;
};

// Fits the body kit, spoiler and wheels stored for this car when it starts.
class LoaderBodyTuning : public Component {
public:
    int32_t CarNumber = 0;  // the car's position in the garage list
    std::vector<GameObject*> Kits;
    std::vector<GameObject*> Spoilers;
    std::vector<GameObject*> WheelFR;
    std::vector<GameObject*> WheelFL;
    std::vector<GameObject*> WheelRR;
    std::vector<GameObject*> WheelRL;
    int32_t KitSelected = 0;
    int32_t SpoilerSelected = 0;
    int32_t WheelsSelected = 0;

    void Start() override;
};

// The in-race control overlay: the six driving buttons and the pause button.
class CarUI : public Component {
public:
    GameObject* btnThrottleGO = nullptr;
    GameObject* btnBrakeGO = nullptr;
    GameObject* btnLeftGO = nullptr;
    GameObject* btnRightGO = nullptr;
    GameObject* btnBoostGO = nullptr;
    GameObject* btnHandbrakeGO = nullptr;
    GameObject* btnPauseGO = nullptr;
};

}  // namespace wl
