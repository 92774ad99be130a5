/*
 * Shows one of two losing images with the same two buttons; neither method hides the other's
 * image, so the caller must pick a single outcome, as GameController does through gameOver.
 */
#include "race/GameOver.h"

#include "platform/core/Require.h"

namespace wl {

void GameOver::GameIsOver()
{
    Require(GameOverImage, "GameOver.GameOverImage").SetActive(true);
    Require(BtnGoToGarage, "GameOver.BtnGoToGarage").SetActive(true);
    Require(BtnRestart, "GameOver.BtnRestart").SetActive(true);
}

void GameOver::OutOfTime()
{
    Require(OutOfTimeImage, "GameOver.OutOfTimeImage").SetActive(true);
    Require(BtnGoToGarage, "GameOver.BtnGoToGarage").SetActive(true);
    Require(BtnRestart, "GameOver.BtnRestart").SetActive(true);
}

}  // namespace wl
