#pragma once
#include "platform/core/Component.h"

namespace wl {

class Transform;

// The car's marker on the minimap: over the player's car at world height 70,
// below the minimap camera, turned with the car's heading.
class MiniMapArrow : public Component {
public:
    static constexpr float Height = 70.f;  // m, world height of the marker

    Transform* target = nullptr;  // the followed car; the object tagged "Player" when unset

    void Start() override;
    void Update() override;
};

}  // namespace wl
