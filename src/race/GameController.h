#pragma once
#include "platform/core/Component.h"

namespace wl {

class GameOver;
class RaceComplete;

// The race controller: clears the race flags when the race scene starts and shows
// exactly one outcome, checking destroyed, then out of time, then complete.
class GameController : public Component {
public:
    GameObject* GameOverUI = nullptr;      // losing-outcome panel
    GameOver* gameOver = nullptr;          // looked up on GameOverUI at start
    GameObject* CarUI = nullptr;           // in-race control overlay
    GameObject* RaceCompleteUI = nullptr;  // completion panel
    wl::RaceComplete* raceComplete = nullptr;  // looked up on RaceCompleteUI at start

    void Start() override;
    void Update() override;

    void GameIsOver();
    void OutOfTime();
    void RaceComplete();
    // Reloads the active scene by its name (bound to a restart button).
    void Restart();
};

}  // namespace wl
