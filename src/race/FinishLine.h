#pragma once
#include "platform/core/Component.h"
#include "platform/ui/Event.h"

#include <string>

namespace wl {

class Chronometer;

// The finish trigger: the player's car entering it completes the race; every
// opponent entry before the race is over takes 5 seconds off the clock.
class FinishLine : public Component {
public:
    GameObject* ChronometerUI = nullptr;
    Chronometer* chronometer = nullptr;  // looked up on ChronometerUI at start
    static constexpr float kPenalty = 5.0f;  // s per opponent entry

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void RaceComplete();

    // Fired with the opponent's name when one takes kPenalty off the clock.
    Event<const std::string&> onPenalty;
};

}  // namespace wl
