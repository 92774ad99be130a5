/*
 * Counts the race down from one minute and shows the time left; the clock moves only between the
 * start and game over flags.
 */
#include "race/Chronometer.h"

#include "platform/core/Require.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "flags/StaticVars.h"

namespace wl {

void Chronometer::Start()
{
    Require(txtTime, "Chronometer.txtTime").text = "1:00";
    time = 60.0f;
}

void Chronometer::Update()
{
    if (StaticVars::start && !StaticVars::gameOver) TimeCalculation();
    // Checked after the countdown, so "0:00" replaces the text of the frame that ran out. This
    // repeats each frame until gameOver is set.
    if (time <= 0.f && !StaticVars::gameOver) {
        StaticVars::OutOfTime = true;
        Require(txtTime, "Chronometer.txtTime").text = "0:00";
    }
}

void Chronometer::TimeCalculation()
{
    time -= Time::deltaTime();
    Require(txtTime, "Chronometer.txtTime").text = Format(time);
}

std::string Chronometer::Format(float seconds)
{
    // 59.98 shows as "0:59", and 125.7 gives 2 and 5, padded to "2:05".
    const int t = static_cast<int>(seconds);  // truncates toward zero
    const int minutes = t / 60;
    const int secs = t % 60;
    std::string s = std::to_string(secs);
    if (s.size() < 2) s.insert(0, 2 - s.size(), '0');
    return std::to_string(minutes) + ":" + s;
}

}  // namespace wl
