#pragma once
#include "platform/core/Component.h"

namespace wl {

class Countdown;

// The start panel: its button starts the countdown and hides the panel.
class StartScreen : public Component {
public:
    GameObject* CountdownUI = nullptr;
    GameObject* CarUI = nullptr;  // the control overlay; kept for the scene, unused here
    Countdown* countdown = nullptr;  // looked up on CountdownUI at start

    void Start() override;
    // Bound to the start panel's button.
    void StartCountdown();
};

}  // namespace wl
