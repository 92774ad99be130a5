#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

#include <memory>
#include <vector>

namespace wl {

class CarAIControl;
class SpeedPlan;
class WaypointCircuit;

// Keeps a target point ahead of its car on a waypoint circuit: it follows the
// car's progress along the route and puts `target` (position, and rotation facing
// along the route) a look-ahead distance further on. The look-ahead grows with the
// car's speed and shrinks before corners, where the straight line to a far target
// would cut across the barriers. An opponent's driver steers at the target and
// slows as it comes near, so the target also sets its pace: given the driver and
// a speed plan, the target comes close enough for the driver to slow to the
// planned speed.
class WaypointProgressTracker : public Component {
public:
    WaypointCircuit* circuit = nullptr;  // the route (scene-set)
    Transform* target = nullptr;         // the object moved along the route (scene-set)

    float lookAheadForTargetOffset = 20.f;  // m ahead at standstill
    float lookAheadForTargetFactor = 1.5f;  // s: extra look-ahead per m/s of the car's speed
    float minimumLookAhead = 8.f;           // m, never closer than this
    float maximumLookAhead = 100.f;         // m
    std::shared_ptr<const SpeedPlan> speedPlan;  // the pace to keep; may be empty
    CarAIControl* driver = nullptr;              // the driver whose caution the look-ahead plays on; may be empty
    // A rival: when its car is near, the target moves across onto its line, so the
    // driver blocks it from ahead or runs into it from behind.
    Transform* rival = nullptr;   // found by the tag "Player" at start when aggressive; may be empty
    float aggression = 0.f;       // 0..1, share of the way onto the rival's line at close range
    float rivalRange = 30.f;      // m, nearer than this the rival pulls the target
    float laneLimit = 5.f;        // m from the centre line the target may move out to
    // The rest of the field: a car alongside or close ahead on the line this car is
    // aiming for is kept a car's width off, on the side with room, so the pack
    // neither closes in on itself side by side nor runs into its own back.
    std::vector<Transform*> traffic;  // the other opponents, found by the tag "Enemy" at start
    std::vector<Transform*> obstacles;  // found by the tag "Obstacle" at start: no passing into them
    float trafficRange = 15.f;        // m ahead along the route within which a car is in the way
    float passingGap = 3.f;           // m between the lines of two cars side by side
    // Right behind a car (ahead on the route, less than a car's width across from
    // this one), this car drives no faster than that one, and slower when close, so
    // the pack does not run into its own back.
    bool keepsDistance = false;
    float followGap = 8.f;            // m ahead at which this car matches the speed of the car ahead

    float progressDistance = 0.f;  // m along the route of the car's progress point
    float speed = 0.f;             // m/s, the car's speed from its movement

    void Start() override;
    void FixedUpdate() override;

    // Brings the progress point up to the car's position now. In a fixed step the
    // search is made once (again only if the car has moved since), so the cars
    // around it read its progress instead of searching the route for it themselves.
    void Follow();

    // Brings progress and target up to date with the car's position now.
    void UpdateTarget();
    // Distance ahead of the progress point at which the target sits now (m).
    float LookAhead() const;

private:
    float RivalOffset() const;  // m, sideways shift of the target toward the rival's line
    // m, the line to aim for given the one wanted: beside a car in the way, else the same.
    float PastTraffic(float wanted);
    // The tracker of traffic[i] when it tracks this circuit now, else null.
    WaypointProgressTracker* TrackerOf(size_t trafficIndex) const;
    // Whether a line (m from the centre) runs into an obstacle between two distances.
    bool ObstacleOn(float line, float from, float to) const;

    // The car's sideways offset from the line at its progress point (m, + right),
    // worked out once a fixed step.
    float Lateral();
    // The trackers of the cars in `traffic` (same order), while they track.
    std::vector<Ref<WaypointProgressTracker>> trafficTrackers_;
    // Where each untracked car and each obstacle was last found along the route (m),
    // to start the next search from.
    std::vector<float> trafficHints_;
    mutable std::vector<float> obstacleHints_;

    float followSpeed_ = INFINITY;  // m/s, the most it may drive for the car right ahead (last update)
    Vec3 lastPosition_{0.f};
    bool started_ = false;
    double followedAt_ = -1.0;  // fixed time of the step the progress was last found in
    Vec3 followedFrom_{0.f};    // where the car was then
    double lateralAt_ = -1.0;   // the same for lateral_
    float lateral_ = 0.f;
};

}  // namespace wl
