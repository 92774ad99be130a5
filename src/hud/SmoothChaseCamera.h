#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace wl {

class CarSpawn;
class GameObject;
class RigidBody;
class Text;
class Transform;
class WheelVehicle;

// A chase camera with smoothed yaw, damped height and a distance that may stretch
// with the car's speed; moves after all frame updates. CameraFallow2 and
// CameraFollow are this camera with their own readouts.
class SmoothChaseCamera : public Component {
public:
    GameObject* carSpawnGO = nullptr;  // the spawn point
    CarSpawn* carSpawn = nullptr;      // found at start
    Vec3 offset{0.f};                  // m, camera minus car position at start; not used afterwards
    GameObject* player = nullptr;      // the spawned car
    Text* speedometer = nullptr;
    Text* healthState = nullptr;
    WheelVehicle* vehicle = nullptr;   // the spawned car's controller
    Transform* target = nullptr;       // the followed car; replaced at start

    float distance = 7.f;              // m, base distance behind the car
    float height = 2.f;                // m above the car
    float heightDamping = 2.f;         // 1/s, height blend rate
    float lookAtHeight = 0.f;          // m above the car's origin that the camera looks at
    RigidBody* parentRigidbody = nullptr;  // body whose speed stretches the distance; the car's when unset
    float rotationSnapTime = 0.3f;     // s, yaw smoothing time
    float distanceSnapTime = 0.f;      // s, distance smoothing time
    float distanceMultiplier = 0.f;    // m of extra distance per m/s of speed
    Vec3 lookAtVector{0.f};            // m, (0, lookAtHeight, 0), set at start
    float usedDistance = 0.f;          // m, current smoothed distance

    float wantedRotationAngle = 0.f;   // degrees
    float wantedHeight = 0.f;          // m
    float currentRotationAngle = 0.f;  // degrees
    float currentHeight = 0.f;         // m
    Vec3 wantedPosition{0.f};          // m
    float yVelocity = 0.f;             // degrees/s, yaw smoothing velocity
    float zVelocity = 0.f;             // m/s, distance smoothing velocity

    void Start() override;
    void LateUpdate() override;
    void FixedUpdate() override { WriteReadout(); }

protected:
    // The per-physics-step readout of the concrete camera.
    virtual void WriteReadout() = 0;
};

}  // namespace wl
