#pragma once
#include "platform/core/Component.h"
#include "platform/core/Engine.h"

#include <string>

namespace wl {

struct PauseState {
    bool gameIsPaused = false;
};

// The in-race pause toggle behind the overlay's pause button: stops game time and
// sound; the pause panel offers go-to-garage and restart.
class Pause : public Component {
public:
    // Process-wide within the engine context, kept across scene loads.
    static inline ContextValue<PauseState, &PauseState::gameIsPaused> gameIsPaused;
    GameObject* PauseMenu = nullptr;  // starts hidden
    GameObject* CarUI = nullptr;
    std::string GarageScene = "Garage";

    void PauseGame();
    void GoToGarage();
    void Restart();

private:
    static void Resume();
};

}  // namespace wl
