#pragma once
#include "platform/core/Component.h"

#include <string>

namespace wl {

// The in-race pause toggle behind the overlay's pause button: stops game time and
// sound; the pause panel offers go-to-garage and restart.
class Pause : public Component {
public:
    static inline bool gameIsPaused = false;  // process-wide, kept across scene loads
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
