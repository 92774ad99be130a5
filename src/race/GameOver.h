#pragma once
#include "platform/core/Component.h"

namespace wl {

// The losing-outcome panel: shows the destroyed or out-of-time image with the
// go-to-garage and restart buttons. All four objects start hidden.
class GameOver : public Component {
public:
    GameObject* GameOverImage = nullptr;
    GameObject* OutOfTimeImage = nullptr;
    GameObject* BtnGoToGarage = nullptr;
    GameObject* BtnRestart = nullptr;

    void GameIsOver();
    void OutOfTime();
};

}  // namespace wl
