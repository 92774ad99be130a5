#pragma once
#include "platform/core/SceneSystem.h"

namespace wl {

// The sound service of a scene (added by the first AudioSource that wakes): each
// frame, after the widgets, it advances every source and updates the output.
class AudioSystem final : public SceneSystem {
public:
    void LateFrame(Scene& scene) override;
    int order() const override { return 200; }
};

}  // namespace wl
