#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <string>
#include <utility>
#include <vector>

namespace wl {

class AudioSource;

// Escape pause: swaps its own slow-motion panel (PauseMenu here; not the pause
// button's panel) and the overlay, and slows time (and sound) to SlowTimeAmount
// instead of stopping it.
class EscToMenu : public Component {
public:
    GameObject* PauseMenu = nullptr;
    GameObject* CarUI = nullptr;
    std::string GarageScene = "Garage";
    bool IsPause = false;
    bool SlowTime = true;
    float SlowTimeAmount = 0.3f;  // time scale (and pitch) while the Escape pause is on
    bool SlowPitch = true;
    bool IsPitched = false;
    std::vector<AudioSource*> Sources;  // the scene's sources, found while pitched

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void MakePause();
    void GoToGarage();
    // Ends the slow motion as a second Escape would (its panel's RESUME).
    void Resume();

private:
    void ApplyPitch();
    void RestorePitch();
    // Each source's pitch from before the slow motion, put back when it ends.
    std::vector<std::pair<Ref<AudioSource>, float>> originalPitch_;
};

}  // namespace wl
