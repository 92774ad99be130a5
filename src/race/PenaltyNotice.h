#pragma once
#include "platform/core/Component.h"

#include <string>

namespace wl {

class Text;

// The note by the race clock that says why it jumped: "-5 s Hornet" when an
// opponent crosses the finish first, shown for a few seconds of real time.
class PenaltyNotice : public Component {
public:
    Text* label = nullptr;
    float showFor = 3.f;  // s of real time

    void Show(const std::string& opponentName, float seconds);
    void Update() override;

private:
    float left_ = 0.f;  // s
};

}  // namespace wl
