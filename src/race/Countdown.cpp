/*
 * Runs the start sequence as a coroutine: StartCountdown launches Count, which suspends itself
 * between steps so that frames keep running. The sound source and both opacity groups are looked
 * up before the first wait and used as references across the later ones, so their objects must
 * stay alive until the sequence ends. StaticVars::start turns true as go appears, two seconds
 * before go is hidden again.
 */
#include "race/Countdown.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Require.h"
#include "platform/ui/CanvasGroup.h"
#include "flags/StaticVars.h"

namespace wl {

void Countdown::StartCountdown() { StartCoroutine(Count()); }

Routine Countdown::Count()
{
    auto& source = Require(GetComponent<AudioSource>(), "Countdown's sound source");

    auto& carUIGroup = Require(Require(CarUI, "Countdown.CarUI").GetComponent<CanvasGroup>(), "CarUI's opacity group");
    auto& clockGroup =
        Require(Require(Chronometer, "Countdown.Chronometer").GetComponent<CanvasGroup>(), "clock's opacity group");
    // Three, two, one: each shown with a beep a second apart while the overlay and
    // the clock fade in.
    GameObject* const numbers[] = {number3, number2, number1};
    const char* const names[] = {"Countdown.number3", "Countdown.number2", "Countdown.number1"};
    const float alphas[] = {0.4f, 0.6f, 0.8f};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) Require(numbers[i - 1], names[i - 1]).SetActive(false);
        Require(numbers[i], names[i]).SetActive(true);
        source.Play();
        carUIGroup.alpha = alphas[i];
        clockGroup.alpha = alphas[i];
        co_await WaitForSeconds{1.f};
    }

    Require(number1, "Countdown.number1").SetActive(false);
    Require(go, "Countdown.go").SetActive(true);
    // Replaces the source's beep clip, so it has to come after the loop's last Play.
    source.clip = goClip;
    source.Play();
    carUIGroup.alpha = 1.0f;
    clockGroup.alpha = 1.0f;
    StaticVars::start = true;
    co_await WaitForSeconds{2.f};

    Require(go, "Countdown.go").SetActive(false);
    Log::Info(std::string("var ") + (StaticVars::start ? "True" : "False"));
}

}  // namespace wl
