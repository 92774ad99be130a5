/*
 * Toggles a slow-motion pause on Escape and keeps panels, time scale and sound pitch in step with
 * it. MakePause applies panels and time scale once per change, while Update reapplies the pitch
 * each frame for as long as IsPitched holds. A non-empty originalPitch_ is the sign that pitches
 * still have to be put back.
 */
#include "race/EscToMenu.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Require.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

#include <algorithm>

namespace wl {

void EscToMenu::Start() { MakePause(); }

void EscToMenu::Update()
{
    if (Input::GetKeyDown("escape")) {
        IsPause = !IsPause;
        if (SlowPitch) IsPitched = !IsPitched;
        MakePause();
    }
    if (IsPitched)
        ApplyPitch();
    else if (!originalPitch_.empty())
        RestorePitch();
}

void EscToMenu::OnDestroy() { RestorePitch(); }

void EscToMenu::MakePause()
{
    if (IsPause) {
        Require(PauseMenu, "EscToMenu.PauseMenu").SetActive(true);
        Require(CarUI, "EscToMenu.CarUI").SetActive(false);
        if (SlowTime) Time::SetTimeScale(SlowTimeAmount);
    } else {
        Require(PauseMenu, "EscToMenu.PauseMenu").SetActive(false);
        Require(CarUI, "EscToMenu.CarUI").SetActive(true);
        if (SlowTime) Time::SetTimeScale(1.f);
    }
}

void EscToMenu::Resume()
{
    if (!IsPause) return;
    IsPause = false;
    if (SlowPitch) IsPitched = false;
    MakePause();
}

void EscToMenu::GoToGarage()
{
    // The time scale is set through a static call and not held by this component, so it is put
    // back to 1 before the scene is left.
    if (SlowTime) Time::SetTimeScale(1.f);
    SceneManager::LoadScene(GarageScene);
}

void EscToMenu::ApplyPitch()
{
    // Sources that appear during the slow motion (one-shot effects) are slowed too.
    Sources = scene().FindObjectsOfType<AudioSource>();
    for (AudioSource* s : Sources) {
        bool known = std::any_of(originalPitch_.begin(), originalPitch_.end(),
                                 [&](const auto& p) { return p.first.get() == s; });
        // Recorded at first sight only and before the overwrite: a frame later s->pitch already
        // reads SlowTimeAmount.
        if (!known) originalPitch_.emplace_back(Ref<AudioSource>(s), s->pitch);
        s->pitch = SlowTimeAmount;
    }
}

void EscToMenu::RestorePitch()
{
    // Entries whose source is gone are skipped; clearing the list stops Update from restoring
    // again.
    for (auto& [source, pitch] : originalPitch_)
        if (source) source->pitch = pitch;
    originalPitch_.clear();
    Sources.clear();
}

}  // namespace wl
