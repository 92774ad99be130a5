#pragma once
#include "platform/core/Component.h"

namespace wl {

class Transform;

// The minimap's camera: straight above the player's car at world height 80,
// turning with the car so the car always points up the map.
class MiniMapCamera : public Component {
public:
    static constexpr float Height = 80.f;  // m, world height of the camera

    Transform* target = nullptr;  // the followed car; the object tagged "Player" when unset
    float rotation = 90.f;        // degrees of pitch; 90 looks straight down

    void Start() override;
    void Update() override;
};

}  // namespace wl
