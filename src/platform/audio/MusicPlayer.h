#pragma once
#include "platform/core/Component.h"

#include <filesystem>

namespace wl {

// Plays a scene's music when the scene starts (see Music): `file` is a path in the
// packaged assets, e.g. "music/garage.ogg".
class MusicPlayer : public Component {
public:
    std::filesystem::path file;
    float fadeIn = 1.f;  // s

    void Awake() override;
    void Start() override;
};

}  // namespace wl
