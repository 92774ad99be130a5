/*
 * Follows a race step by step and sums up how the opponents fared against the player. Start makes
 * a Watched record for each opponent and gives the car a recorder that knows the record's index.
 * Hits then arrive through PlayerHit, finish crossings through OnTriggerEnter, and the rest is
 * polled by Measure on fixed steps. Nothing is polled until StaticVars::start is set; after
 * StaticVars::gameOver, progress, standstill and gap are left as they were, while wrecks are still
 * noticed.
 */
#include "scenes/RaceMeter.h"

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"
#include "flags/StaticVars.h"
#include "samples/WaypointCircuit.h"
#include "samples/WaypointProgressTracker.h"
#include "vehicles/CarController.h"
#include "vehicles/CollisionForce.h"
#include "vehicles/DamageIA.h"

#include <algorithm>

namespace wl {

namespace {

// On an opponent car: tells the meter when the player's car hits it, and how many
// health points the hit took. It is added after the car's DamageIA, which has taken
// the same hit off the car's health by the time this hears of it.
class PlayerHitRecorder : public Component {
public:
    Ref<RaceMeter> meter;
    // Position in the meter's cars_, not in opponentCars, whose null entries get no record.
    size_t index = 0;
    DamageIA* damage = nullptr;

    void OnCollisionEnter(const Collision& collision) override
    {
        if (!meter || !collision.gameObject || collision.gameObject->tag != "Player") return;
        const float force = CollisionForce(collision);
        if (force <= 0.f) return;
        float taken = 0.f;
        if (damage && damage->resistance() != 0) {
            const float hit = force / static_cast<float>(damage->resistance());
            // Adding the hit back gives the health before it, and the clamp counts only what was
            // left to lose. Force 200 at resistance 10 is a hit of 20; if health now reads -5 it
            // was 15, so 15 is taken.
            const float before = damage->health + hit;
            taken = std::clamp(before, 0.f, hit);
        }
        meter->PlayerHit(index, taken);
    }
};

}  // namespace

void RaceMeter::Start()
{
    if (!player) player = scene().FindWithTag("Player");
    cars_.clear();
    for (GameObject* car : opponentCars) {
        if (!car) continue;
        Watched w;
        w.car = car;
        w.drivetrain = car->GetComponent<CarController>();
        w.damage = car->GetComponent<DamageIA>();
        w.tracker.Reset(car->GetComponent<WaypointProgressTracker>());
        w.lastPosition = car->transform().position();
        // FollowProgress continues from a previous distance, so each car needs a first one.
        if (circuit && !circuit->empty()) w.progress = circuit->ClosestDistance(w.lastPosition);
        auto& recorder = car->AddComponent<PlayerHitRecorder>();
        recorder.meter.Reset(this);
        recorder.index = cars_.size();
        recorder.damage = w.damage;
        cars_.push_back(w);
    }
    if (player && circuit && !circuit->empty()) playerProgress_ = circuit->ClosestDistance(player->transform().position());
}

void RaceMeter::FixedUpdate() { Measure(false); }

RaceMeter::Watched* RaceMeter::Find(const GameObject& car)
{
    for (Watched& w : cars_)
        if (w.car == &car) return &w;
    return nullptr;
}

void RaceMeter::OnTriggerEnter(Collider& other)
{
    if (StaticVars::gameOver) return;
    const RigidBody* body = other.attachedRigidbody();
    if (!body) return;
    const GameObject& car = body->gameObject();
    if (player && &car == player) {
        playerFinished_ = true;
        return;
    }
    // Only the first crossing counts, and the order against the player is settled at that moment.
    if (Watched* w = Find(car); w && !w->finished) {
        w->finished = true;
        w->finishedBeforePlayer = !playerFinished_;
    }
}

void RaceMeter::PlayerHit(size_t index, float damage)
{
    if (index >= cars_.size()) return;
    Watched& w = cars_[index];
    const double now = Time::time();
    w.lastHit = now;
    figures_.damageDealt += damage;
    // The gap runs from the previous hit, counted or not: hits at 1.0, 1.2 and 1.4 s are one
    // contact. Damage is added for each of them.
    if (now - w.lastContact >= kContactGap) ++figures_.contacts;
    w.lastContact = now;
}

void RaceMeter::Measure(bool final)
{
    if (!StaticVars::start) return;
    const bool racing = !StaticVars::gameOver;
    const double now = Time::time();
    const float dt = Time::fixedDeltaTime;
    const bool route = circuit && !circuit->empty();
    const Vec3 playerAt = player ? player->transform().position() : Vec3(0.f);
    if (racing && player && route) playerProgress_ = circuit->FollowProgress(playerProgress_, playerAt, 40.f);
    for (Watched& w : cars_) {
        const Vec3 at = w.car->transform().position();
        const bool destroyed = w.drivetrain && w.drivetrain->destroyed;
        if (destroyed && !w.wrecked) {
            w.wrecked = true;
            // The tiny allowance keeps rounding from pushing a hit at the window's edge out of it.
            // A car the player never hit has lastHit far in the past and counts as a self-wreck.
            if (now - w.lastHit <= kKillWindow + 1e-6) ++figures_.kills;
            else ++figures_.selfWrecks;
        }
        // The extra call from Result stops here, as it would add another dt of standstill without
        // a step having passed.
        if (racing && !final) {
            // A tracker on another circuit is not used, since its distance could not be compared
            // with the player's.
            if (WaypointProgressTracker* t = w.tracker.get(); route && t && t->circuit == circuit && t->isActiveAndEnabled()) {
                t->Follow();
                w.progress = t->progressDistance;
            } else if (route) {
                w.progress = circuit->FollowProgress(w.progress, at, 40.f);
            }
            // Standing still while still in the race (not wrecked, not pulled up past the finish).
            const float speed = glm::distance(at, w.lastPosition) / dt;
            // Any movement restarts the time, but the stuck flag stays, so a car is counted once
            // at most.
            if (!w.wrecked && !w.finished && speed < kStillSpeed) {
                w.stillFor += dt;
                if (w.stillFor > kStuckTime && !w.stuck) {
                    w.stuck = true;
                    ++figures_.stuck;
                }
            } else {
                w.stillFor = 0.f;
            }
            if (player) {
                const float gap = glm::distance(at, playerAt);
                if (figures_.minGap < 0.f || gap < figures_.minGap) figures_.minGap = gap;
            }
        }
        w.lastPosition = at;
    }
}

RaceMeter::Figures RaceMeter::Result()
{
    // Picks up a wreck that happened since the last fixed step.
    Measure(true);
    Figures f = figures_;
    f.position = 1;
    for (const Watched& w : cars_) {
        // With the player at 500 m, an opponent that finished first and one still driving at 520 m
        // both count, while a wreck at 600 m does not, giving position 3.
        if (w.finished ? w.finishedBeforePlayer : (!w.wrecked && w.progress > playerProgress_)) ++f.position;
    }
    return f;
}

int RaceMeter::opponentsFinished() const
{
    return static_cast<int>(std::count_if(cars_.begin(), cars_.end(), [](const Watched& w) { return w.finished; }));
}

}  // namespace wl
