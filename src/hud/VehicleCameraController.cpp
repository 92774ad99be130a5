/*
 * Owns the camera modes and runs the selected one, handing it the rig's transform, the target and
 * the offset to the aimed point. OnEnable fills the mode table and prepares every mode, so it has
 * to come before LateUpdate. Start finds the spawned car, which LateUpdate then picks up as a
 * changed target. Each seen frame LateUpdate settles target, offset and mode in that order before
 * it moves the rig. FixedUpdate only writes the readouts.
 */
#include "hud/VehicleCameraController.h"

#include "hud/Readout.h"
#include "hud/VehicleViewConfig.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Screen.h"
#include "race/CarSpawn.h"
#include "vehicles/WheelVehicle.h"

namespace wl {

void VehicleCameraController::OnEnable()
{
    m_transform = &transform();
    // The order has to match the Mode values, which index this table.
    m_cameraModes = {&attachTo, &smoothFollow, &mouseOrbit, &lookAt, &free};
    for (CameraMode* m : m_cameraModes) {
        m->controller = this;
        m->Initialize(*m_transform);
    }
    AdquireTarget();
    ComputeTargetOffset();
    // Taken after AdquireTarget, which may swap the target for its look-at point; the earlier
    // pointer would look like a new target in the next LateUpdate.
    m_prevTarget = target;
    if (CameraMode* active = ModeAt(mode)) {
        active->OnEnable(*m_transform, target, m_targetOffset);
        active->Reset(*m_transform, target, m_targetOffset);
    }
    m_prevMode = mode;
}

void VehicleCameraController::Start()
{
    carSpawn = carSpawnGO ? carSpawnGO->GetComponent<CarSpawn>() : nullptr;
    player = carSpawn ? carSpawn->GetCar() : nullptr;
    if (!player) return;  // no car: nothing to follow, the labels stay empty
    offset = transform().position() - player->transform().position();
    target = &player->transform();
    vehicle = player->GetComponent<WheelVehicle>();
}

void VehicleCameraController::OnDisable()
{
    if (CameraMode* active = ModeAt(mode); active && m_transform)
        active->OnDisable(*m_transform, target, m_targetOffset);
}

void VehicleCameraController::LateUpdate()
{
    if (!Screen::seen()) return;  // the view only: nobody watches a headless race
    if (target != m_prevTarget) {
        AdquireTarget();
        m_prevTarget = target;
    }
    // The offset is stored in the target's own axes, so it has to be turned into world space again
    // as the target rotates.
    ComputeTargetOffset();

    if (!changeCameraKey.empty() && Input::GetKeyDown(changeCameraKey)) {
        NextCameraMode();
    } else {
        // With several hot keys pressed in the same frame, the last mode in the table wins.
        for (int i = 0; i < ModeCount; ++i)
            if (const auto& key = m_cameraModes[i]->hotKey; !key.empty() && Input::GetKeyDown(key))
                mode = static_cast<Mode>(i);
    }

    // Comparing with the previous mode also catches a mode set from outside. The old mode ends
    // first: CameraLookAt puts the lens settings back in OnDisable, and a mode enabled before that
    // would start from the zoomed view.
    if (mode != m_prevMode) {
        if (CameraMode* old = ModeAt(m_prevMode)) old->OnDisable(*m_transform, target, m_targetOffset);
        if (CameraMode* now = ModeAt(mode)) {
            now->OnEnable(*m_transform, target, m_targetOffset);
            now->Reset(*m_transform, target, m_targetOffset);
        }
        m_prevMode = mode;
    }

    const float dt = useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (CameraMode* active = ModeAt(mode)) active->Update(*m_transform, target, m_targetOffset, dt);
}

void VehicleCameraController::FixedUpdate()
{
    readout::WriteSpeed(speedometer, vehicle, "");
    // A true result means the vehicle exists, which the dereference relies on; it also means that
    // the gauge is written only when there is a health label.
    if (readout::WriteHealth(healthState, vehicle, "")) readout::WriteHealthGauge(healthQuantity, *vehicle);
    readout::WriteBoostGauge(boostQuantity, vehicle);
}

void VehicleCameraController::NextCameraMode()
{
    if (!isActiveAndEnabled()) return;
    // The remainder leads from the last mode back to the first.
    mode = static_cast<Mode>((static_cast<int>(mode) + 1) % ModeCount);
}

void VehicleCameraController::ResetCamera()
{
    if (!isActiveAndEnabled() || !m_transform) return;
    if (CameraMode* active = ModeAt(mode)) active->Reset(*m_transform, target, m_targetOffset);
}

void VehicleCameraController::SetViewConfig(const VehicleViewConfig& viewConfig)
{
    // Lists the modes itself instead of using m_cameraModes, so a call made before OnEnable has
    // filled the table still reaches them.
    for (CameraMode* m : std::array<CameraMode*, ModeCount>{&attachTo, &smoothFollow, &mouseOrbit, &lookAt, &free})
        m->SetViewConfig(viewConfig);
}

void VehicleCameraController::AdquireTarget()
{
    if (target) {
        if (const auto* viewConfig = target->gameObject().GetComponent<VehicleViewConfig>()) {
            // The config was read from the car before this swap; from here on the modes follow the
            // look-at point.
            if (viewConfig->lookAtPoint) target = viewConfig->lookAtPoint;
            SetViewConfig(*viewConfig);
        }
    }
    // Cleared first, so a target without a body does not keep the previous one's centre of mass.
    m_targetRigidbody.Reset();
    if (followCenterOfMass && target) {
        if (RigidBody* body = target->gameObject().GetComponent<RigidBody>()) {
            m_targetRigidbody.Reset(body);
            m_localTargetOffset = body->centerOfMass();
        }
    }
    ResetCamera();
}

void VehicleCameraController::ComputeTargetOffset()
{
    // m_localTargetOffset may still hold an earlier target's value, so it counts only while a body
    // is set.
    m_targetOffset = (followCenterOfMass && m_targetRigidbody && target)
                         ? target->TransformDirection(m_localTargetOffset)
                         : Vec3(0.f);
}

CameraMode* VehicleCameraController::ModeAt(Mode m) const
{
    const int i = static_cast<int>(m);
    // A value outside the table gives null, which callers take as no active mode.
    return i >= 0 && i < ModeCount ? m_cameraModes[static_cast<size_t>(i)] : nullptr;
}

}  // namespace wl
