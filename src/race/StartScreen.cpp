/*
 * Resolves the countdown once at start, so the button only has to start it and hide the panel.
 */
#include "race/StartScreen.h"

#include "platform/core/Require.h"
#include "race/Countdown.h"

namespace wl {

void StartScreen::Start()
{
    countdown = Require(CountdownUI, "StartScreen.CountdownUI").GetComponent<Countdown>();
}

void StartScreen::StartCountdown()
{
    Require(countdown, "StartScreen.countdown").StartCountdown();
    gameObject().SetActive(false);
}

}  // namespace wl
