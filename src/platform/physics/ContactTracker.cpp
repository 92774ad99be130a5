/*
 * Turns Bullet's contact points into enter, stay and exit calls on components. Collect folds the
 * manifolds of a substep into one Pair for each two colliders; Dispatch then compares the pairs
 * with what was already reported, lists the events and delivers them. The pair map is the shared
 * state: touching means the pair met since the last Dispatch, entered means its Enter went out.
 * TakePairsOf removes one collider's pairs and returns the Exit events still owed.
 */
#include "platform/physics/ContactTracker.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/RigidBody.h"

namespace wl {

namespace {

// Bullet keeps points up to 2 cm apart in a manifold; closer than this counts as touching.
constexpr float kTouchDistance = 0.005f;  // m

Vec3 BodyVelocity(const Collider& c)
{
    const RigidBody* body = c.attachedRigidbody();
    return body ? body->preStepVelocity() : Vec3(0.f);
}

}  // namespace

void ContactTracker::Collect(btDispatcher& dispatcher, int substep)
{
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // A pair of sleeping or static objects keeps its last points but was not solved.
        const bool awake = o0->isActive() || o1->isActive();
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            // The point's index picks the child of a compound shape, so one manifold can feed
            // several pairs.
            Collider* c0 = ColliderOf(o0, p.m_index0);
            Collider* c1 = ColliderOf(o1, p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const bool trigger = c0->isTrigger() || c1->isTrigger();
            const float distance = p.getDistance();
            const float impulse = awake ? p.m_appliedImpulse : 0.f;
            // A trigger needs real overlap. A solid pair also counts up to 5 mm apart, or further
            // if the solver pushed: at 8 mm, impulse 0 is skipped and impulse 0.2 counts.
            if (trigger ? distance >= 0.f : (distance > kTouchDistance && impulse <= 0.f)) continue;

            // Ordering by id gives a pair the same key and sides whichever way round Bullet lists
            // the two objects.
            const bool c0First = c0->id_ < c1->id_;
            Collider* a = c0First ? c0 : c1;
            Collider* b = c0First ? c1 : c0;
            Pair& pair = pairs_[Key(a->id_, b->id_)];
            if (!pair.a) {
                pair.a = a;
                pair.b = b;
            }
            pair.trigger = trigger;
            // First point of the pair in this substep. The points start over, so events show the
            // latest touching substep, while the impulse adds up over all substeps since the last
            // Dispatch and the velocity stays that of the first touch.
            if (pair.substep != substep) {
                if (!pair.touching) {
                    pair.impulseOnA = Vec3(0.f);
                    pair.relativeVelocityForA = BodyVelocity(*b) - BodyVelocity(*a);
                }
                pair.points.clear();
                pair.substep = substep;
                pair.touching = true;
            }
            pair.awake = pair.awake || awake;
            // Bullet's normal points from body 1 toward body 0.
            const Vec3 n = bt::ToVec(p.m_normalWorldOnB);
            // The normal points toward c0; when c0 is side B, it is turned round to point toward
            // A.
            const Vec3 normalOnA = c0First ? n : -n;
            pair.impulseOnA += normalOnA * impulse;
            pair.points.push_back({bt::ToVec((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f), normalOnA,
                                   distance});
        }
    }
}

void ContactTracker::Dispatch()
{
    // Events are listed first and delivered after the loop, since a hook may remove a collider and
    // so erase pairs under the iterator.
    events_.clear();
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        Pair& p = it->second;
        if (p.touching) {
            // A sleeping pair gets no Stay, but it still counts as touching and so gets no Exit
            // either.
            const bool stay = p.entered && !p.trigger && p.awake;
            if (!p.entered || stay)
                events_.push_back({p.entered ? Kind::Stay : Kind::Enter, it->first, p.a, p.b, p.trigger,
                                   p.impulseOnA, p.relativeVelocityForA, p.points});
            // Unless Collect sets this again before the next Dispatch, the pair ends there.
            // Substep -1 makes the next Collect start the points afresh even if substep numbers
            // repeat.
            p.touching = false;
            p.awake = false;
            p.substep = -1;
            ++it;
        } else {
            // A pair whose Enter was not delivered ends without an Exit.
            if (p.entered) events_.push_back({Kind::Exit, it->first, p.a, p.b, p.trigger, Vec3(0.f), Vec3(0.f), {}});
            it = pairs_.erase(it);
        }
    }
    for (const Event& e : events_) Deliver(e);
}

// Erasing the pairs also silences their Enter and Stay events still waiting in Dispatch, as
// Deliver no longer finds the key. Delivering the returned exits is left to the caller.
std::vector<ContactTracker::Event> ContactTracker::TakePairsOf(const Collider& collider)
{
    std::vector<Event> exits;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        const Pair& p = it->second;
        if (p.a != &collider && p.b != &collider) {
            ++it;
            continue;
        }
        if (p.entered) exits.push_back({Kind::Exit, it->first, p.a, p.b, p.trigger, Vec3(0.f), Vec3(0.f), {}});
        it = pairs_.erase(it);
    }
    return exits;
}

bool ContactTracker::Begun(const Key& key) const { return pairs_.count(key) > 0; }

void ContactTracker::Deliver(const Event& e)
{
    // A hook may take a collider out of the world; its pair then ended with an Exit.
    if (e.kind != Kind::Exit) {
        auto it = pairs_.find(e.key);
        if (it == pairs_.end()) return;
        // Set before the hooks run, so that if one of them removes a collider, TakePairsOf knows
        // an Exit is due.
        if (e.kind == Kind::Enter) it->second.entered = true;
    }
    if (e.trigger) {
        CallHooks(*e.a, e.kind, true, nullptr, *e.b);
        if (e.kind == Kind::Exit || Begun(e.key)) CallHooks(*e.b, e.kind, true, nullptr, *e.a);
        return;
    }
    Collision collision;
    FillCollision(collision, e, true);
    CallHooks(*e.a, e.kind, false, &collision, *e.b);
    // If A's hooks ended the pair, B is not told of an Enter or Stay; an Exit goes to both sides.
    if (e.kind != Kind::Exit && !Begun(e.key)) return;
    FillCollision(collision, e, false);
    CallHooks(*e.b, e.kind, false, &collision, *e.a);
}

void ContactTracker::FillCollision(Collision& out, const Event& e, bool forA)
{
    Collider& self = forA ? *e.a : *e.b;
    Collider& other = forA ? *e.b : *e.a;
    // Events store values for side A, and B sees them mirrored: impulse (0, 5, 0) on A reads (0,
    // -5, 0) on B.
    const float sign = forA ? 1.f : -1.f;
    out.collider = &other;
    out.rigidbody = other.attachedRigidbody();
    out.gameObject = out.rigidbody ? &out.rigidbody->gameObject() : &other.gameObject();
    out.transform = &out.gameObject->transform();
    out.relativeVelocity = e.relativeVelocityForA * sign;
    out.impulse = e.impulseOnA * sign;
    out.contacts.clear();
    for (const RawContact& p : e.points) out.contacts.push_back({p.point, p.normalOnA * sign, p.separation, &self, &other});
}

void ContactTracker::CallHooks(Collider& receiver, Kind kind, bool trigger, const Collision* collision, Collider& other)
{
    // The collider's own object hears it, and so does the object of the body it moves with.
    GameObject* targets[2] = {&receiver.gameObject(), nullptr};
    if (RigidBody* body = receiver.attachedRigidbody(); body && &body->gameObject() != targets[0])
        targets[1] = &body->gameObject();
    for (GameObject* go : targets) {
        if (!go) continue;
        // Indexed: a hook may add components to the object.
        for (size_t i = 0; i < go->components().size(); ++i) {
            Component& c = *go->components()[i];
            // Tested just before each call, because an earlier hook may have disabled or destroyed
            // this component.
            if (c.destroyPending() || !c.isActiveAndEnabled()) continue;
            if (trigger) {
                if (kind == Kind::Enter) Scene::CallSafely(c, "OnTriggerEnter", [&](Component& x) { x.OnTriggerEnter(other); });
                else if (kind == Kind::Exit) Scene::CallSafely(c, "OnTriggerExit", [&](Component& x) { x.OnTriggerExit(other); });
                continue;
            }
            switch (kind) {
            case Kind::Enter: Scene::CallSafely(c, "OnCollisionEnter", [&](Component& x) { x.OnCollisionEnter(*collision); }); break;
            case Kind::Stay: Scene::CallSafely(c, "OnCollisionStay", [&](Component& x) { x.OnCollisionStay(*collision); }); break;
            case Kind::Exit: Scene::CallSafely(c, "OnCollisionExit", [&](Component& x) { x.OnCollisionExit(*collision); }); break;
            }
        }
    }
}

}  // namespace wl
