#pragma once
#include "platform/core/Component.h"

namespace wl {

class WheelCollider;

// Keeps a visible wheel at the pose of its physics wheel (turned, sprung and
// spinning), after the frame's physics.
class WheelVisual : public Component {
public:
    WheelCollider* wheel = nullptr;

    void LateUpdate() override;
};

}  // namespace wl
