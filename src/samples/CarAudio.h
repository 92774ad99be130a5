#pragma once
#include "platform/core/Component.h"

namespace wl {

class AudioSource;
class CarController;
class Transform;
class WheelVehicle;

// Engine sound of a car: a looping "engine" clip whose pitch climbs from lowPitch
// to highPitch with the engine's revs and whose volume swells with the accelerator.
// An opponent's revs and accelerator come from its drivetrain (Revs, AccelInput);
// the player's are worked out from WheelVehicle speed and throttle through the
// same gearbox rule. The sound is placed at the car.
class CarAudio : public Component {
public:
    CarController* drivetrain = nullptr;  // opponent car
    WheelVehicle* vehicle = nullptr;      // player car (read when there is no drivetrain)
    AudioSource* source = nullptr;        // made on the car's object at Start when missing

    float lowPitch = 0.6f;       // at idle
    float highPitch = 2.2f;      // at full revs
    float idleVolume = 0.35f;    // share of maxVolume with the accelerator released
    float maxVolume = 0.6f;
    float maxDistance = 250.f;   // m; silent beyond (the audio system places and attenuates it)
    static constexpr int kGears = 5;

    void Start() override;
    void Update() override;

    float revs() const { return revs_; }    // 0..1
    float accel() const { return accel_; }  // 0..1

    // Revs of a car through a kGears gearbox at speedFraction (0..1) of its top
    // speed, 0..1: they rise through each gear's speed band and fall back at a
    // change, each gear starting higher than the last.
    static float GearboxRevs(float speedFraction);

private:
    void Read();

    float revs_ = 0.f;
    float accel_ = 0.f;
};

}  // namespace wl
