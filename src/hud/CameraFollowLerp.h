#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace wl {

class CarSpawn;
class GameObject;
class Text;
class Transform;
class WheelVehicle;

// A chase camera that blends, every physics step, towards a fixed offset in the
// car's own axes while turning to face the car; its readout is the speed alone.
class CameraFollowLerp : public Component {
public:
    bool follow = false;               // move the camera at all
    GameObject* carSpawnGO = nullptr;  // the spawn point
    CarSpawn* carSpawn = nullptr;      // found at start
    GameObject* player = nullptr;      // the spawned car
    Transform* target = nullptr;       // the followed car; replaced at start
    Vec3 offset{0.f};                  // m, wanted camera place in the car's axes
    float lerpPositionMultiplier = 1.f;  // 1/s
    float lerpRotationMultiplier = 1.f;  // 1/s
    Text* speedometer = nullptr;
    WheelVehicle* vehicle = nullptr;   // the spawned car's controller

    bool Follow() const { return follow; }
    void SetFollow(bool value) { follow = value; }

    void Start() override;
    void FixedUpdate() override;
};

}  // namespace wl
