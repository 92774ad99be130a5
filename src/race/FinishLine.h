#pragma once
#include "platform/core/Component.h"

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
};

}  // namespace wl
