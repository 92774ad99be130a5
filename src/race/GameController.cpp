#include "race/GameController.h"

#include "platform/core/Log.h"
#include "platform/core/Require.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "race/GameOver.h"
#include "race/RaceComplete.h"
#include "flags/StaticVars.h"

namespace wl {

void GameController::Start()
{
    StaticVars::RestoreVars();
    gameOver = Require(GameOverUI, "GameController.GameOverUI").GetComponent<GameOver>();
    raceComplete = Require(RaceCompleteUI, "GameController.RaceCompleteUI").GetComponent<wl::RaceComplete>();
}

void GameController::Update()
{
    // Each check re-reads the flags, so at most one outcome runs, and only once.
    if (StaticVars::playerDestroyed && !StaticVars::gameOver) GameIsOver();
    if (StaticVars::OutOfTime && !StaticVars::gameOver) OutOfTime();
    if (StaticVars::RaceComplete && !StaticVars::gameOver) RaceComplete();
}

void GameController::GameIsOver()
{
    Require(gameOver, "GameController.gameOver").GameIsOver();
    Require(CarUI, "GameController.CarUI").SetActive(false);
    StaticVars::gameOver = true;
}

void GameController::OutOfTime()
{
    Require(gameOver, "GameController.gameOver").OutOfTime();
    Require(CarUI, "GameController.CarUI").SetActive(false);
    StaticVars::gameOver = true;
}

void GameController::RaceComplete()
{
    Require(RaceCompleteUI, "GameController.RaceCompleteUI").SetActive(true);
    auto& panel = Require(raceComplete, "GameController.raceComplete");
    try {
        panel.RaceIsComplete();
    } catch (const std::exception& e) {
        // The race is over either way; the panel pays at most once, so a failed
        // reward is logged rather than retried every frame.
        Log::Error(std::string("The race result couldn't be stored: ") + e.what());
    }
    Require(CarUI, "GameController.CarUI").SetActive(false);
    StaticVars::gameOver = true;
}

void GameController::Restart() { SceneManager::LoadScene(scene().name()); }

}  // namespace wl
