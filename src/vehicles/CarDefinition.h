#pragma once
#include "platform/core/Curve.h"
#include "platform/core/Math.h"
#include "platform/physics/JointSpring.h"
#include "platform/physics/WheelFrictionCurve.h"
#include "platform/render/mesh/CarBody.h"
#include "vehicles/CarDriveType.h"
#include "vehicles/SpeedType.h"

#include <array>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace wl {

// Car definitions as read from content/cars.json: plain data, no behaviour. The
// prefabs (CarPrefabs.h) turn one entry into a drivable car.

// A wheel's suspension; in a cars file the three values of its spring sit beside distance.
struct SuspensionDefinition {
    float distance = 0.3f;  // m, travel of the wheel below the top of its suspension
    JointSpring spring;     // stiffness (N/m), damping (N·s/m) and rest point (0..1) along the travel
};

// Index order of every wheel array: FL, FR, RL, RR (0 and 1 steer; 2 and 3 take
// the handbrake). The wheels sit where the body shape puts its axles.
struct WheelSetDefinition {
    float radius = 0.34f;  // m
    float mass = 20.f;     // kg, for the wheel's spin inertia
    float width = 0.26f;   // m
    float dampingRate = 0.05f;  // N·m·s/rad, spin damping (rolling loss)
    SuspensionDefinition suspension;
    WheelFrictionCurve forwardFriction = WheelFrictionCurve::DefaultForward();    // against slip ratio
    WheelFrictionCurve sidewaysFriction = WheelFrictionCurve::DefaultSideways();  // against slip angle, rad
};

// The car frame has its origin on the ground under the middle of the car at rest,
// +Z towards the nose.
struct BodyDefinition {
    float mass = 1200.f;                  // kg
    CarBodyShape shape;                   // silhouette: body colliders, mesh and axle positions
    Vec3 centerOfMass{0.f, 0.4f, 0.f};    // m, car frame
    Vec3 color{0.8f, 0.1f, 0.1f};         // linear RGB 0..1, paint
};

// A closed range a setting is held within.
struct SettingRange {
    float min = 0.f;
    float max = 0.f;
    constexpr float Clamp(float v) const { return v < min ? min : (v > max ? max : v); }
};

// How much a car takes before it is destroyed; the defaults are the player's.
struct DamageDefinition {
    float initialHealth = 10000.f;  // health points at race start
    int resistance = 100;           // divisor of each collision force (N)
};

// The player's controller (WheelVehicle): its settings, which the controller reads
// from here, and its damage. The defaults are the controller's own when it is
// built without a car.
struct PlayerDriveDefinition {
    AnimationCurve motorTorque{{0.f, 200.f, 0.f, 0.f}, {50.f, 300.f, 0.f, 0.f}, {200.f, 0.f, 0.f, 0.f}};  // N·m against km/h
    float diffGearing = 4.f;       // torque multiplier
    float brakeForce = 1500.f;     // N·m per wheel
    float steerAngle = 30.f;       // degrees, full lock
    float steerSpeed = 0.2f;       // fraction of the steering gap closed per physics step
    float jumpVel = 1.3f;          // m/s added along the car's up axis per physics step on the ground
    float driftIntensity = 1.f;    // scale of the drift force and torque
    float downforce = 1.f;         // N per km/h of forward speed
    float maxBoost = 10.f;         // s of boost
    float boostRegen = 0.2f;       // s of boost refilled per s
    float boostForce = 5000.f;     // push of boostForce / 1000 m/s²
    CarDriveType driveType = CarDriveType::RearWheelDrive;  // which wheels get motor torque
    DamageDefinition damage;

    // The ranges the controller holds these settings in: its setters clamp to them,
    // so does everything that reads them, and a cars file outside them is refused.
    static constexpr SettingRange kSteerAngle{0.f, 50.f};      // degrees
    static constexpr SettingRange kSteerSpeed{0.001f, 1.f};
    static constexpr SettingRange kJumpVel{1.f, 1.5f};         // m/s
    static constexpr SettingRange kDriftIntensity{0.f, 2.f};
    static constexpr SettingRange kDownforce{0.f, 5.f};        // N per km/h
    static constexpr SettingRange kBoostRegen{0.f, 1.f};       // s per s
};

// An opponent's drivetrain (CarController): its settings, which the drivetrain
// reads from here, and its damage.
struct OpponentDriveDefinition {
    CarDriveType driveType = CarDriveType::FourWheelDrive;
    float maximumSteerAngle = 25.f;         // degrees
    float steerHelper = 0.644f;             // 0..1, share of each yaw change also given to the velocity
    float tractionControl = 0.5f;           // 0..1
    float fullTorqueOverAllWheels = 2500.f; // N·m, shared by the driven wheels
    float reverseTorque = 500.f;            // N·m per wheel
    float downforce = 100.f;                // N per m/s of body speed
    SpeedType speedType = SpeedType::MPH;
    float topspeed = 200.f;                 // in speedType units
    float slipLimit = 0.3f;                 // tyre slip that counts as spinning: slip ratio forward, rad sideways
    float brakeTorque = 20000.f;            // N·m per wheel
    DamageDefinition damage{.initialHealth = 1000.f};
};

// One alternative body part: a body kit, spoiler or wheel design in one of the
// mesh styles (0 .. CarParts::kStyles - 1).
struct PartDefinition {
    std::string name;
    int style = 0;
};

// A performance stage bought for a car: its price and what it adds to the car's
// drive (as shares of the stage-0 values).
struct PerformanceStageDefinition {
    int cost = 0;          // credits
    float torque = 0.f;    // share added to every value of the motor torque curve
    float topSpeed = 0.f;  // share added to the speeds of the curve's keys, so to the top speed
};

struct CarDefinition {
    std::string name;   // display name, same as the car's row in the cars table
    int CarNumber = 0;  // position in the garage's car list; the cars table Id is CarNumber + 1
    BodyDefinition body;
    WheelSetDefinition wheels;
    PlayerDriveDefinition player;
    OpponentDriveDefinition opponent;
    std::vector<PartDefinition> kits;
    std::vector<PartDefinition> spoilers;
    std::vector<PartDefinition> wheelDesigns;
    std::vector<PerformanceStageDefinition> stages;  // stages 1, 2, ... (stage 0 is the car as it comes)
};

// The player's drive of a car at a performance stage (0: unchanged; beyond the
// car's stages: its last one).
PlayerDriveDefinition StagedDrive(const CarDefinition& car, int stage);

// What a component built without a car refers to: the defaults above, shared and
// read-only.
const std::shared_ptr<const PlayerDriveDefinition>& DefaultPlayerDrive();
const std::shared_ptr<const OpponentDriveDefinition>& DefaultOpponentDrive();

// A cars file that can't be used: the message names the file and the field.
class CarDefinitionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads every car of a cars file, in garage order. Throws CarDefinitionError.
std::vector<CarDefinition> LoadCarDefinitions(const std::filesystem::path& file);
// The same from text already read; sourceName names it in error messages.
std::vector<CarDefinition> ParseCarDefinitions(std::string_view jsonText, const std::string& sourceName);
// Top of the suspension travel of each wheel (FL, FR, RL, RR), car frame, m: the
// body shape's wheel centres at rest raised by the suspension's rest travel.
std::array<Vec3, 4> WheelPositions(const CarDefinition& car);
// content/cars.json of the installed game (Paths::contentPath()).
std::filesystem::path DefaultCarsFile();

}  // namespace wl
