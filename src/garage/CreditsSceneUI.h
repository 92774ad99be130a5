#pragma once
#include "platform/core/Component.h"

namespace wl {

// In a scene that shows the race cars without a race (the credits roll), lets them
// drive at once: raises the race-started flag when the scene starts.
class CreditsSceneUI : public Component {
public:
    void Start() override;
};

}  // namespace wl
