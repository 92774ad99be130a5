/*
 * Shows a penalty text for showFor seconds: Show fills the label and sets left_, and Update runs
 * it down in unscaled time, so slow motion doesn't stretch it. Another Show restarts the full
 * time.
 */
#include "race/PenaltyNotice.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"

#include <cmath>

namespace wl {

void PenaltyNotice::Show(const std::string& opponentName, float seconds)
{
    if (!label) return;
    label->text = "-" + std::to_string(static_cast<int>(std::lround(seconds))) + " s  " + opponentName;
    label->gameObject().SetActive(true);
    left_ = showFor;
}

void PenaltyNotice::Update()
{
    if (left_ <= 0.f) return;
    left_ -= Time::unscaledDeltaTime();
    if (left_ <= 0.f && label) label->gameObject().SetActive(false);
}

}  // namespace wl
