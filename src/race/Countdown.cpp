#include "race/Countdown.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Require.h"
#include "platform/ui/CanvasGroup.h"
#include "race/flags/StaticVars.h"

namespace wl {

void Countdown::StartCountdown() { StartCoroutine(Count()); }

Routine Countdown::Count()
{
    auto& source = Require(GetComponent<AudioSource>(), "Countdown's sound source");

    auto& carUIGroup = Require(Require(CarUI, "Countdown.CarUI").GetComponent<CanvasGroup>(), "CarUI's opacity group");
    auto& clockGroup =
        Require(Require(Chronometer, "Countdown.Chronometer").GetComponent<CanvasGroup>(), "clock's opacity group");
    Require(number3, "Countdown.number3").SetActive(true);
    source.Play();
    carUIGroup.alpha = 0.4f;
    clockGroup.alpha = 0.4f;
    co_await WaitForSeconds{1.f};

    Require(number3, "Countdown.number3").SetActive(false);
    Require(number2, "Countdown.number2").SetActive(true);
    source.Play();
    carUIGroup.alpha = 0.6f;
    clockGroup.alpha = 0.6f;
    co_await WaitForSeconds{1.f};

    Require(number2, "Countdown.number2").SetActive(false);
    Require(number1, "Countdown.number1").SetActive(true);
    source.Play();
    carUIGroup.alpha = 0.8f;
    clockGroup.alpha = 0.8f;
    co_await WaitForSeconds{1.f};

    Require(number1, "Countdown.number1").SetActive(false);
    Require(go, "Countdown.go").SetActive(true);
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
