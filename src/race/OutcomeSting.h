#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace wl {

class AudioSource;

// Plays a short sting once when the race's outcome is shown: `win` for a completed
// race, `lose` for a wrecked car or a clock that ran out. Its source ducks the music.
class OutcomeSting : public Component {
public:
    AudioSource* source = nullptr;  // scene-set
    AudioClipPtr win;
    AudioClipPtr lose;

    void Start() override;
    void Update() override;

private:
    bool played_ = false;
};

}  // namespace wl
