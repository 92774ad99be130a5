#pragma once

namespace wl {

class Button;
class Chronometer;
class EscToMenu;
class PenaltyNotice;
class Countdown;
class GameController;
class GameObject;
class Pause;
class RaceComplete;
class Scene;
class StartScreen;

// The widgets and controllers every race scene carries: start panel, countdown,
// clock, control overlay with the driving buttons, outcome panels, pause panel and
// the race controller. Race scenes add the track, the cars and the completion data.
struct RaceUI {
    GameObject* canvas = nullptr;
    GameObject* startPanel = nullptr;
    StartScreen* startScreen = nullptr;
    Countdown* countdown = nullptr;
    GameObject* chronometerUI = nullptr;
    Chronometer* chronometer = nullptr;
    GameObject* carUI = nullptr;
    GameObject* gameOverUI = nullptr;
    GameObject* raceCompleteUI = nullptr;
    RaceComplete* raceComplete = nullptr;  // the scene sets its vehicle search, opponents, trackId, dbManager
    GameObject* pauseMenu = nullptr;
    GameObject* slowMotionMenu = nullptr;  // the Escape slow motion's own controls
    Pause* pause = nullptr;
    EscToMenu* escToMenu = nullptr;
    Button* pauseOptions = nullptr;
    GameObject* drivingButtons = nullptr;  // the six touch buttons (hidden on desktop until a touch)
    PenaltyNotice* penaltyNotice = nullptr;
    GameController* gameController = nullptr;
};

RaceUI BuildRaceUI(Scene& scene);

}  // namespace wl
