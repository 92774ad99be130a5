#pragma once
#include "platform/core/Component.h"

namespace wl {

class AudioSource;
class CarController;
class WheelVehicle;
struct EngineVoice;

// Engine sound of a car, placed at the car: two pitched layers of the engine's
// harmonics (a low one for the bottom of the rev range, a brighter high one for the
// top) that follow the revs and crossfade between them, over a noise layer of
// intake and exhaust roar that rises with the accelerator (the load). The engine
// kind follows the car's mass: light cars buzz, middle ones have a V8's lope, heavy
// ones rumble. An opponent's revs and accelerator come from its drivetrain (Revs,
// AccelInput); the player's are worked out from WheelVehicle speed and throttle
// through the same gearbox rule, and blipping the throttle at rest revs it. In slow
// motion (time scale between 0 and 1) the whole sound is pitched down by the scale.
class CarAudio : public Component {
public:
    enum class EngineKind { Light, Muscle, Heavy };

    CarController* drivetrain = nullptr;  // opponent car
    WheelVehicle* vehicle = nullptr;      // player car (read when there is no drivetrain)
    // Made on the car's object at Start.
    AudioSource* low = nullptr;
    AudioSource* high = nullptr;
    AudioSource* load = nullptr;

    float idleVolume = 0.35f;    // share of maxVolume at idle with the accelerator released
    float maxVolume = 0.45f;
    float loadVolume = 0.35f;    // the roar's level at full throttle and revs
    float maxDistance = 250.f;   // m; silent beyond
    float revsSmoothing = 0.05f; // s to follow most of a change in revs
    static constexpr int kGears = 5;
    static constexpr float LightBelowKg = 1125.f;
    static constexpr float HeavyFromKg = 1600.f;

    void Start() override;
    // After every Update, so its pitch holds over the slow motion's (which it follows).
    void LateUpdate() override;

    float revs() const { return revs_; }    // 0..1, smoothed
    float accel() const { return accel_; }  // 0..1
    EngineKind kind() const { return kind_; }
    const EngineVoice& voice() const;
    // The firing frequency heard now, Hz.
    float firingHz() const;

    static EngineKind KindOfMass(float kg);
    // Revs of a car through a kGears gearbox at speedFraction (0..1) of its top
    // speed, 0..1: they rise through each gear's speed band and fall back at a
    // change, each gear starting higher than the last.
    static float GearboxRevs(float speedFraction);
    // Share of the high layer at these revs (0 all low, 1 all high).
    static float HighShare(float revs);

private:
    void Read(float& revs, float& accel) const;
    void Apply();

    EngineKind kind_ = EngineKind::Muscle;
    float revs_ = 0.f;
    float accel_ = 0.f;
};

}  // namespace wl
