#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "samples/DriverProfile.h"
#include "samples/SpeedPlan.h"

#include <array>
#include <deque>
#include <string>
#include <vector>

namespace wl {

class Button;
class WaypointCircuit;
class WheelVehicle;

// Drives the player's car the way a player does: only by pressing and releasing
// the six on-screen driving buttons (pointer presses on them, as a finger gives)
// and by setting the "Drift" axis. It follows the route's centre line, eases
// around obstacles it sees on the road ahead, picks its speed from the bends
// coming up and how hard the car can brake, boosts on the straights, and backs
// out when it gets stuck against something. Its profile makes it a weaker player:
// late on the buttons, off the line, wary of the grip, sparing with the boost, or
// out to ram the opponents.
class PlayerAutopilot : public Component {
public:
    WaypointCircuit* circuit = nullptr;  // the route to follow (scene-set)
    float roadHalfWidth = 7.f;           // m from the centre line to the barriers' inner face

    float corneringGrip = 5.5f;   // m/s², sideways acceleration it asks of the tyres
    float brakingGrip = 4.5f;     // m/s², deceleration it counts on when braking for a bend
    float topSpeed = 42.f;        // m/s, never faster than this
    float lookAheadBase = 5.f;    // m, steering look-ahead at standstill
    float lookAheadTime = 0.45f;  // s, steering look-ahead per m/s
    float obstacleMargin = 1.2f;  // m of room kept beside obstacles at the least
    float obstacleBerth = 1.f;    // m more room it keeps beside them when the road allows
    float carHalfWidth = 1.f;     // m
    std::vector<SpeedLimit> speedLimits;  // stretches it takes slower (jumps), scene-set
    DriverProfile profile;                // the player it stands for (scene-set)

    WheelVehicle* vehicle = nullptr;  // the player's car, found by its tag at start

    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;

    // Speed it aims for at a distance along the route (m/s).
    float PlannedSpeed(float distance) const;
    // Sideways line it aims for at a distance along the route (m, + right).
    float PlannedOffset(float distance) const;
    float progress() const { return progress_; }  // m along the route
    // The nearest opponent to ram for a car at a progress along the route: within
    // the profile's range, in front of the car and ahead of it on the route; or null.
    const Transform* RamTarget(const Transform& car, float progress) const;

private:
    enum ButtonIndex { Throttle, Brake, Left, Right, Boost, Handbrake, ButtonCount };
    static const std::array<const char*, ButtonCount> kButtonNames;

    void PlanAroundObstacles();
    void Set(ButtonIndex button, bool down);
    // Asks for a button change, which the profile's delay lets happen later.
    void Want(ButtonIndex button, bool down);
    void ApplyDueChanges();
    void ReleaseAll();
    void Drive(float dt);
    // Degrees of steering the profile's error adds now.
    float SteerError(float lock) const;
    // Steer angle (degrees) the wheels will have once the changes asked for so far have landed.
    float SteerAfterLag(float angle, float lock, float share, float dt) const;

    SpeedPlan speedPlan_;
    struct Avoid {
        float s;       // m along the route, where the obstacle is
        float offset;  // m, line to take beside it
    };
    std::vector<Avoid> avoid_;
    std::array<Ref<Button>, ButtonCount> buttons_;
    std::array<bool, ButtonCount> down_{};
    std::array<bool, ButtonCount> wanted_{};  // the latest state asked for
    struct Change {
        double at;  // s of game time when it happens
        bool down;
    };
    std::array<std::deque<Change>, ButtonCount> pending_;
    std::vector<Transform*> opponents_;  // every opponent car, found at start
    float noiseSeed_ = 0.f;              // of the steering error, drawn at start
    float progress_ = 0.f;
    float replanTimer_ = 0.f;     // s until obstacles are looked at again
    float stuckTime_ = 0.f;       // s spent barely moving while trying to go
    float backingUp_ = 0.f;       // s of reversing left
    float backingSteer_ = 0.f;    // -1, 0, 1 while reversing
    float steerCarry_ = 0.f;      // degrees of steering owed from earlier steps
};

}  // namespace wl
