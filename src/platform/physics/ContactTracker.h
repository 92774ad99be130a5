#pragma once
// Turns Bullet's contact manifolds into enter/stay/exit events. Engine-internal.
#include "platform/core/Math.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class btDispatcher;

namespace wl {

class Collider;
struct Collision;

class ContactTracker {
public:
    struct RawContact {
        Vec3 point;
        Vec3 normalOnA;  // from b toward a
        float separation;
    };
    using Key = std::pair<uint64_t, uint64_t>;  // collider ids, lower first
    enum class Kind { Enter, Stay, Exit };
    struct Event {
        Kind kind;
        Key key;
        Collider* a;
        Collider* b;
        bool trigger;
        Vec3 impulseOnA;
        Vec3 relativeVelocityForA;
        std::vector<RawContact> points;
    };

    // After each internal step: records the touching collider pairs, their impulses and
    // points. substep is the internal step's index within the fixed step.
    void Collect(btDispatcher& dispatcher, int substep);
    // After the fixed step: works out the events and calls the components' hooks.
    void Dispatch();
    // A collider leaves the world: its pairs end now. Returns the Exit events of the
    // pairs that had begun, to be delivered once the collider is out of the world.
    std::vector<Event> TakePairsOf(const Collider& collider);
    void Deliver(const Event& event);

private:
    struct Pair {
        Collider* a = nullptr;  // the lower id
        Collider* b = nullptr;
        bool trigger = false;
        bool entered = false;   // Enter was delivered
        bool touching = false;  // in this fixed step
        bool awake = false;     // some object of the pair was simulated
        int substep = -1;       // last internal step that saw it
        Vec3 impulseOnA{0.f};
        Vec3 relativeVelocityForA{0.f};  // b's body velocity minus a's
        std::vector<RawContact> points;
    };

    bool Begun(const Key& key) const;
    static void FillCollision(Collision& out, const Event& event, bool forA);
    static void CallHooks(Collider& receiver, Kind kind, bool trigger, const Collision* collision, Collider& other);

    std::map<Key, Pair> pairs_;
    std::vector<Event> events_;
};

}  // namespace wl
