#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

#include <vector>

namespace wl {

class CarController;
class DamageIA;
class GameObject;
class WaypointCircuit;
class WaypointProgressTracker;

// What a race came to between the cars, for the balance figures of a headless
// result: who was ahead at the end, how often and how hard the player hit the
// opponents, who wrecked whom, who got stuck and how close the player came to the
// field. It sits on the finish line (to see who crosses it) and puts a small hit
// recorder on each opponent car.
class RaceMeter : public Component {
public:
    static constexpr float kKillWindow = 3.f;    // s: a wreck this soon after the player's hit is the player's
    static constexpr float kStuckTime = 3.f;     // s standing still that counts an opponent as stuck
    static constexpr float kStillSpeed = 0.5f;   // m/s, slower than this is standing still
    static constexpr float kContactGap = 0.25f;  // s: touches of the same pair closer than this are one contact

    struct Figures {
        int position = 1;          // 1 + opponents ahead on route progress or already finished
        int contacts = 0;          // player-opponent collisions that did damage
        float damageDealt = 0.f;   // health points the player's hits took from opponents
        int kills = 0;             // opponents destroyed within kKillWindow of damage from the player
        int selfWrecks = 0;        // opponents destroyed with no recent damage from the player
        int stuck = 0;             // opponents that stood still for over kStuckTime at least once
        float minGap = -1.f;       // m between car centres, the closest the player came to an opponent (-1: none)
    };

    WaypointCircuit* circuit = nullptr;         // the route progress is measured on (scene-set)
    GameObject* player = nullptr;               // the player's car (scene-set, or found by its tag at start)
    std::vector<GameObject*> opponentCars;      // scene-set

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;

    // The figures as they stand now (the race's when it is over).
    Figures Result();
    int opponentsFinished() const;

    // Called by the hit recorders: the player's car hit opponent `index`.
    void PlayerHit(size_t index, float damage);

private:
    struct Watched {
        GameObject* car = nullptr;
        CarController* drivetrain = nullptr;
        DamageIA* damage = nullptr;
        // The car's own progress tracker: its progress is read off it (found once a
        // step for the whole field) rather than searched for again; gone with a wreck.
        Ref<WaypointProgressTracker> tracker;
        float progress = 0.f;       // m along the route
        double lastHit = -1e9;      // s of game time of the player's last damaging hit
        double lastContact = -1e9;  // s of game time of the last counted contact
        float stillFor = 0.f;       // s standing still
        Vec3 lastPosition{0.f};
        bool wrecked = false;
        bool stuck = false;
        bool finished = false;
        bool finishedBeforePlayer = false;
    };

    void Measure(bool final);
    Watched* Find(const GameObject& car);

    std::vector<Watched> cars_;
    float playerProgress_ = 0.f;
    bool playerFinished_ = false;
    Figures figures_;
};

}  // namespace wl
