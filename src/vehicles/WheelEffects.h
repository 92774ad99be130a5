#pragma once
#include "platform/core/Component.h"

namespace wl {

// Tyre effects of one wheel of an opponent car: smoke, skid sound and skid trail.
// CarController drives them from the wheel's slip; how they look and sound is up
// to the implementation placed on the wheel.
class WheelEffects : public Component {
public:
    virtual void EmitTyreSmoke() = 0;
    virtual void PlayAudio() = 0;
    virtual void StopAudio() = 0;
    virtual void EndSkidTrail() = 0;
    // The skid sound is playing.
    virtual bool PlayingAudio() const = 0;
};

}  // namespace wl
