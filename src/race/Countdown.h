#pragma once
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

#include <memory>

namespace wl {

class AudioClip;
class AudioSource;
class CanvasGroup;

// Three, two, one, go: shows the numbers a second apart with a beep each, fades in
// the control overlay and the clock, and releases the race (the start flag) on go.
class Countdown : public Component {
public:
    GameObject* number1 = nullptr;
    GameObject* number2 = nullptr;
    GameObject* number3 = nullptr;
    GameObject* go = nullptr;
    GameObject* CarUI = nullptr;        // control overlay (carries an opacity group)
    GameObject* Chronometer = nullptr;  // the clock's display (carries an opacity group)
    std::shared_ptr<AudioClip> goClip;  // played with go; the beeps use the source's own clip

    void StartCountdown();
    Routine Count();
};

}  // namespace wl
