#pragma once
#include "hud/CameraAttachTo.h"
#include "hud/CameraFree.h"
#include "hud/CameraLookAt.h"
#include "hud/CameraMouseOrbit.h"
#include "hud/CameraSmoothFollow.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

#include <array>
#include <string>

namespace wl {

class CarSpawn;
class GameObject;
class RigidBody;
class Slider;
class Text;
class Transform;
class WheelVehicle;

// The race camera rig: follows the player's car through one of five camera modes
// (C cycles them) on real frame time, and writes the race HUD (speed and health
// labels, health and boost gauges) every physics step.
class VehicleCameraController : public Component {
public:
    enum class Mode { AttachTo = 0, SmoothFollow = 1, MouseOrbit = 2, LookAt = 3, Free = 4 };
    static constexpr int ModeCount = 5;

    GameObject* carSpawnGO = nullptr;  // carries the car spawner
    CarSpawn* carSpawn = nullptr;      // found at start
    Vec3 offset{0.f};                  // m, rig position minus car position at start; not used afterwards
    GameObject* player = nullptr;      // the spawned car, at start
    Text* speedometer = nullptr;
    Text* healthState = nullptr;
    WheelVehicle* vehicle = nullptr;   // the player's controller, at start
    Slider* boostQuantity = nullptr;   // 0..100
    Slider* healthQuantity = nullptr;  // 0..100

    Mode mode = Mode::SmoothFollow;
    Transform* target = nullptr;       // what the camera follows; the car from start on
    bool followCenterOfMass = true;    // aim at the target body's centre of mass
    bool useUnscaledTime = true;       // move on real frame time, also while paused
    bool cameraCollisions = true;      // keep the chase view out of walls
    int collisionMask = ~(1 << 2);     // layers that block the camera: all but layer 2
    std::string changeCameraKey = "c";

    CameraAttachTo attachTo;
    CameraSmoothFollow smoothFollow;
    CameraMouseOrbit mouseOrbit;
    CameraLookAt lookAt;
    CameraFree free;

    Transform* m_transform = nullptr;
    Mode m_prevMode = Mode::SmoothFollow;
    std::array<CameraMode*, ModeCount> m_cameraModes{};
    Transform* m_prevTarget = nullptr;
    Ref<RigidBody> m_targetRigidbody;
    Vec3 m_localTargetOffset{0.f};  // m, the body's centre of mass in the target's frame
    Vec3 m_targetOffset{0.f};       // m, the same in world axes, this frame

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void LateUpdate() override;
    void FixedUpdate() override;

    // Next mode in order, back to the first after the last (only while enabled).
    void NextCameraMode();
    // Restarts the active mode from the rig's current pose (only while enabled).
    void ResetCamera();
    void SetViewConfig(const VehicleViewConfig& viewConfig);

private:
    void AdquireTarget();
    void ComputeTargetOffset();
    CameraMode* ModeAt(Mode m) const;
};

}  // namespace wl
