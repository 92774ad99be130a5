#pragma once
#include "platform/core/Component.h"

namespace wl {

class Transform;

// Optional per-car view settings for the race camera rig: where to aim, where the
// driver sits, and how far and high the chase view stays.
class VehicleViewConfig : public Component {
public:
    Transform* lookAtPoint = nullptr;  // aimed at instead of the car's origin; null: the car
    Transform* driverView = nullptr;   // pose of the attached (cockpit) view; null: the car
    float viewDistance = 10.f;         // m behind the car
    float viewHeight = 5.f;            // m above it
    float viewDamping = 3.f;           // 1/s, yaw damping of the chase view
    float viewMinDistance = 4.f;       // m, closest orbit distance
    float viewMinHeight = 1.f;         // m, lowest orbit height above the aimed point
    float targetDiameter = 0.f;        // m, size of the car's drawn meshes; computed at start

    void Start() override;
    // Diameter (m) of the box around the active meshes of this object and its children.
    float ComputeTargetDiameter() const;
};

}  // namespace wl
