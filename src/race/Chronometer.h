#pragma once
#include "platform/core/Component.h"

#include <string>

namespace wl {

class Text;

// The race clock: 60 seconds counted down in game time while the race runs,
// shown as minutes:seconds; raises the out-of-time flag at zero.
class Chronometer : public Component {
public:
    float time = 0.f;         // s of race time left
    Text* txtTime = nullptr;  // the label that shows the clock

    void Start() override;
    void Update() override;
    // Advances the clock by one frame of game time and redraws it.
    void TimeCalculation();

    // "m:ss" of whole seconds, truncated toward zero.
    static std::string Format(float seconds);
};

}  // namespace wl
