#pragma once
#include "vehicles/WheelEffects.h"

namespace wl {

class AudioSource;
class ParticleSystem;
class TrailRenderer;
class WheelCollider;

// Tyre effects of one opponent wheel: a puff of smoke at the contact patch, a
// looping skid sound, and a skid mark laid on the ground while the wheel slides.
// The scene gives it the wheel, a smoke emitter (may be shared by the car's
// wheels), a sound source and a trail; any of them may be missing.
class WheelEffectsSample : public WheelEffects {
public:
    WheelCollider* wheel = nullptr;
    ParticleSystem* skidParticles = nullptr;
    AudioSource* skidSource = nullptr;
    TrailRenderer* skidTrail = nullptr;  // on an object of its own, moved to the contact patch
    float skidVolume = 0.5f;             // the skid sound's volume at full slide

    void EmitTyreSmoke() override;
    void PlayAudio() override;
    void StopAudio() override;
    void EndSkidTrail() override;
    bool PlayingAudio() const override { return playingAudio_; }
    bool skidding() const { return skidding_; }  // a skid mark is being laid

    void Start() override;
    void LateUpdate() override;

private:
    // Where the tyre touches the ground now; false in the air.
    bool ContactPoint(Vec3& point, Vec3& normal) const;

    bool playingAudio_ = false;
    bool skidding_ = false;
};

}  // namespace wl
