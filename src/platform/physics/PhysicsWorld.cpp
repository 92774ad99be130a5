/*
 * Keeps a Bullet world in step with the scene's colliders, bodies and wheels, and advances it in
 * fixed steps. Adding or changing a component only marks things dirty; Refresh later decides which
 * body owns what, builds shapes and re-creates the Bullet objects, while removal takes effect in
 * Bullet at once. A fixed step refreshes, copies moved transforms in, runs the substeps with
 * forces, wheels, listeners and contact collection, writes poses back and sends contact events
 * last. The world holds plain pointers to its components, which therefore have to unregister
 * before they die.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/BuiltShape.h"
#include "platform/physics/Collider.h"
#include "platform/physics/EdgeCache.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsStepListener.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <thread>

namespace wl {

namespace {

constexpr int kMaxSubsteps = 16;
constexpr size_t kTrianglesWorthAThread = 2000;  // triangle meshes at least this big are built side by side
constexpr unsigned kMostBuilders = 8;

// Bullet's hook for every new contact point (one global for all worlds; every object
// of ours asks for it). Touching surfaces use the average friction and bounciness of
// their colliders. On a static triangle mesh, a point near an inner edge between two
// triangles gets the surface's normal instead of the edge's, which would tilt it and
// spin the body. Bullet puts the mesh second in a convex–mesh pair.
bool OnContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int index0,
                    const btCollisionObjectWrapper* w1, int partId1, int index1)
{
    if (w1->getCollisionObject()->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(point, w1, w0, partId1, index1);
    const Collider* c0 = ColliderOf(w0->getCollisionObject(), index0);
    const Collider* c1 = ColliderOf(w1->getCollisionObject(), index1);
    if (c0 && c1) {
        // Bullet itself would multiply the two values: frictions of 0.4 and 0.8 would give 0.32,
        // where the average gives 0.6.
        point.m_combinedFriction = 0.5f * (c0->material().friction + c1->material().friction);
        point.m_combinedRestitution = 0.5f * (c0->material().bounciness + c1->material().bounciness);
    }
    return true;
}

// The nearest body in this world on the component's object or above it.
RigidBody* NearestBody(const Component& component, const PhysicsWorld& world)
{
    // A body that is registered elsewhere, or not at all, is passed over and the search goes on
    // upwards. A null result leaves a collider without an owner, so it becomes static.
    for (const Transform* t = &component.transform(); t; t = t->parent())
        for (RigidBody* body : t->gameObject().GetComponents<RigidBody>())
            if (body->world() == &world) return body;
    return nullptr;
}

struct Pose {
    Vec3 position;
    Quat rotation;
};

Pose TransformPose(const Transform& t) { return {t.position(), t.rotation()}; }

// Bullet's damping factor d (velocity × (1 − d)^h per step of h s) for a drag that
// divides the velocity by 1 + drag × h.
float DampingFor(float drag, float h)
{
    // With drag 1 and h = 0.02, d = 1 − 1.02^−50 ≈ 0.628; Bullet then multiplies the velocity by
    // 0.372^0.02 ≈ 0.980, which is 1 / 1.02. The early return also keeps a zero step from being
    // divided by.
    if (drag <= 0.f || h <= 0.f) return 0.f;
    return std::clamp(1.f - std::pow(1.f + drag * h, -1.f / h), 0.f, 1.f);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Construction

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o)
{
    // Bullet keeps plain pointers to these parts, so each is made before whatever uses it, and all
    // of them must outlive the world.
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<LayerDispatcher>(configuration.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    pairFilter = std::make_unique<LayerPairFilter>();
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(pairFilter.get());
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      configuration.get());
    world->setGravity(bt::ToBt(gravity));
    // Static objects get their bounds refreshed when they move, not every step.
    world->setForceUpdateAllAabbs(false);
    // No bounce for gentle touches, so resting contacts stay quiet.
    world->getSolverInfo().m_restitutionVelocityThreshold = 2.f;
    // The initialiser of a static local runs once per process, even if worlds are made on several
    // threads, so the global hook is set a single time.
    static const bool contactHookInstalled = [] {
        gContactAddedCallback = &OnContactAdded;
        return true;
    }();
    (void)contactHookInstalled;
}

// Takes objects and bodies out while the Bullet world still exists, then clears the back pointers,
// so a component that outlives the world sees itself as unregistered and can be added to another.
PhysicsWorld::Impl::~Impl()
{
    // Components normally leave first; any still registered must not point here.
    for (Collider* c : colliders) {
        RemoveStandalone(*c);
        c->world_ = nullptr;
        c->attached_ = nullptr;
        c->inCompound_ = false;
    }
    for (RigidBody* b : bodies) {
        RemoveBodyFromBullet(*b);
        b->world_ = nullptr;
        b->colliders_.clear();
        b->wheels_.clear();
    }
    for (WheelCollider* w : wheels) {
        w->world_ = nullptr;
        w->attached_ = nullptr;
    }
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) { RegisterWorld(*this); }

// The destructor's body runs before impl_ is destroyed, so the world leaves the register while it
// is still whole.
PhysicsWorld::~PhysicsWorld() { UnregisterWorld(*this); }

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(Vec3 g)
{
    impl_->gravity = g;
    impl_->world->setGravity(bt::ToBt(g));
    for (RigidBody* b : impl_->bodies)
        if (b->body_) {
            b->ApplyGravity();
            // A sleeping body would not feel the new gravity until something else woke it.
            b->body_->activate();
        }
}

int PhysicsWorld::substeps() const { return impl_->substeps; }

// A count out of range is logged and the old one stays. A new count changes the substep length,
// which SyncBeforeStep notices and answers with new damping.
void PhysicsWorld::SetSubsteps(int count)
{
    if (count < 1 || count > kMaxSubsteps) {
        Log::Error("PhysicsWorld: substeps must be 1 to " + std::to_string(kMaxSubsteps) + ", got " +
                   std::to_string(count));
        return;
    }
    impl_->substeps = count;
}

int64_t PhysicsWorld::stepCount() const { return impl_->steps; }

// ---------------------------------------------------------------------------------------
// Registration

void PhysicsWorld::AddCollider(Collider& c)
{
    if (c.world_) return;
    c.world_ = this;
    c.id_ = impl_->nextId++;
    // The flag is what makes Refresh look at a new collider without a body: its owner is null
    // before and after, so nothing else would show a change.
    c.shapeDirty_ = true;
    c.attached_ = nullptr;
    c.inCompound_ = false;
    impl_->colliders.push_back(&c);
    impl_->structureDirty = true;
}

// Takes a collider out at once rather than at the next refresh, since it may be destroyed right
// after the call. Its open contact pairs are taken from the tracker first, but their exit events
// go out near the end, when the lists no longer hold it.
void PhysicsWorld::RemoveCollider(Collider& c, bool notify)
{
    if (c.world_ != this) return;
    Impl& m = *impl_;
    std::vector<ContactTracker::Event> exits = m.contacts.TakePairsOf(c);
    if (c.inCompound_ && c.attached_) {
        RigidBody& body = *c.attached_;
        // The body's compound still points at this collider's shape, so the whole body leaves
        // Bullet until Refresh rebuilds it without that child.
        m.RemoveBodyFromBullet(body);
        std::erase(body.colliders_, &c);
        body.shapeDirty_ = true;
    }
    c.inCompound_ = false;
    m.RemoveStandalone(c);
    std::erase(m.colliders, &c);
    c.world_ = nullptr;
    c.shapeDirty_ = true;
    m.structureDirty = true;
    if (notify && !c.scene().tearingDown())
        for (const auto& e : exits) m.contacts.Deliver(e);
    // Cleared only now, so the link to the body still stands while the exit events are delivered.
    c.attached_ = nullptr;
}

// Only marks the collider. If it is part of a body's compound, Refresh passes the mark on to that
// body.
void PhysicsWorld::ColliderChanged(Collider& c)
{
    c.shapeDirty_ = true;
    impl_->structureDirty = true;
}

// Colliders below the body are not touched here: Refresh finds that NearestBody now differs from
// their attached_ and moves them over.
void PhysicsWorld::AddBody(RigidBody& b)
{
    if (b.world_) return;
    b.world_ = this;
    b.id_ = impl_->nextId++;
    b.shapeDirty_ = true;
    b.stillAround_ = {};  // what it kept of another world's colliders means nothing here
    impl_->bodies.push_back(&b);
    impl_->structureDirty = true;
}

void PhysicsWorld::RemoveBody(RigidBody& b)
{
    if (b.world_ != this) return;
    Impl& m = *impl_;
    m.RemoveBodyFromBullet(b);
    if (b.body_) {
        // RebuildBody starts a new Bullet body from these values, so a body that is removed and
        // added again keeps its motion.
        b.velocity_ = bt::ToVec(b.body_->getLinearVelocity());
        b.angularVelocity_ = bt::ToVec(b.body_->getAngularVelocity());
    }
    // Its colliders become static (or join a body higher up) at the next refresh.
    for (Collider* c : m.colliders)
        if (c->attached_ == &b) {
            // The search runs over all colliders of the world because b.colliders_ lists only the
            // compound's children; triggers riding on the body are attached without being in it.
            c->attached_ = nullptr;
            c->inCompound_ = false;
            c->shapeDirty_ = true;
        }
    for (WheelCollider* w : m.wheels)
        if (w->attached_ == &b) w->attached_ = nullptr;
    b.colliders_.clear();
    b.wheels_.clear();
    // The Bullet body points at the compound, so it goes first.
    b.body_.reset();
    b.compound_.reset();
    std::erase(m.bodies, &b);
    b.world_ = nullptr;
    m.structureDirty = true;
}

// The colliders are marked as well because BuildShapes builds differently for a dynamic body than
// for a kinematic one, so a change of kind needs new shapes.
void PhysicsWorld::BodyChanged(RigidBody& b)
{
    b.shapeDirty_ = true;
    for (Collider* c : b.colliders_) c->shapeDirty_ = true;
    impl_->structureDirty = true;
}

// Takes over a pose set on the transform and leaves the velocities as they are. A body outside
// Bullet needs nothing, since RebuildBody reads the transform anyway.
void PhysicsWorld::BodyTeleported(RigidBody& b)
{
    if (!b.body_ || !b.inBulletWorld_) return;
    const Pose p = TransformPose(b.transform());
    // Bullet puts a body's origin at its centre of mass: an unrotated transform at (0, 1, 0) with
    // its centre at (0, 0.5, 0) is placed at (0, 1.5, 0).
    const btTransform pose = bt::ToBt(p.position + p.rotation * b.centerOfMass_, p.rotation);
    b.body_->setWorldTransform(pose);
    b.body_->setInterpolationWorldTransform(pose);
    impl_->world->updateSingleAabb(b.body_.get());
    if (!b.isKinematic_) b.body_->activate(true);
    // Without this record SyncBeforeStep would take the same move for a new one and teleport the
    // body again.
    b.syncedPosition_ = p.position;
    b.syncedRotation_ = p.rotation;
    b.kinematicFromPosition_ = b.kinematicToPosition_ = p.position;
    b.kinematicFromRotation_ = b.kinematicToRotation_ = p.rotation;
}

void PhysicsWorld::AddWheel(WheelCollider& w)
{
    if (w.world_) return;
    w.world_ = this;
    impl_->wheels.push_back(&w);
    impl_->structureDirty = true;
}

// Nothing in Bullet is built from a wheel, so unlike AddWheel this needs no refresh; taking it off
// its body's list is enough.
void PhysicsWorld::RemoveWheel(WheelCollider& w)
{
    if (w.world_ != this) return;
    if (w.attached_) std::erase(w.attached_->wheels_, &w);
    w.attached_ = nullptr;
    std::erase(impl_->wheels, &w);
    w.world_ = nullptr;
}

void PhysicsWorld::AddStepListener(PhysicsStepListener& listener)
{
    if (std::find(impl_->listeners.begin(), impl_->listeners.end(), &listener) == impl_->listeners.end())
        impl_->listeners.push_back(&listener);
}

void PhysicsWorld::RemoveStepListener(PhysicsStepListener& listener) { std::erase(impl_->listeners, &listener); }

// ---------------------------------------------------------------------------------------
// Structure

bool PhysicsWorld::Impl::HierarchyChanged()
{
    // The shared counter makes the usual case a single comparison. Only when some transform has
    // changed parent are the parents of this world's components compared.
    if (Transform::hierarchyChanges() == hierarchySeen) return false;
    hierarchySeen = Transform::hierarchyChanges();
    for (const Collider* c : colliders)
        if (c->transform().parent() != c->parentSeen_) return true;
    for (const WheelCollider* w : wheels)
        if (w->transform().parent() != w->parentSeen_) return true;
    return false;
}

// Brings Bullet up to date with the registered components and costs almost nothing when nothing
// has changed. The order matters: owners are settled first, then outdated objects leave Bullet,
// then shapes are built, and only then are bodies and single objects made from them.
void PhysicsWorld::Refresh()
{
    Impl& m = *impl_;
    if (!m.structureDirty && !m.HierarchyChanged()) return;
    // Cleared before the work, so a change marked while it runs leads to another refresh instead
    // of being lost.
    m.structureDirty = false;

    // Who belongs to which body now.
    std::vector<Collider*> standalone;
    for (Collider* c : m.colliders) {
        c->parentSeen_ = c->transform().parent();
        RigidBody* body = NearestBody(*c, *this);
        // Bullet switches contact response off per object, not per child, so a trigger cannot
        // share the compound with solid colliders and keeps an object of its own.
        const bool inCompound = body && !c->isTrigger_;
        if (body != c->attached_ || inCompound != c->inCompound_ || c->shapeDirty_) {
            // Both ends of a move need a rebuild: a collider that goes from one body to another
            // marks the old owner here and the new one below.
            if (c->attached_ && c->inCompound_) c->attached_->shapeDirty_ = true;
            if (inCompound) body->shapeDirty_ = true;
            c->attached_ = body;
            c->inCompound_ = inCompound;
            if (!inCompound) standalone.push_back(c);
            else m.RemoveStandalone(*c);
        }
    }
    // The wheel lists are filled afresh in registration order, so wheels that changed owner need
    // no separate removal.
    for (RigidBody* b : m.bodies) b->wheels_.clear();
    for (WheelCollider* w : m.wheels) {
        w->parentSeen_ = w->transform().parent();
        RigidBody* body = NearestBody(*w, *this);
        w->attached_ = body;
        if (body) body->wheels_.push_back(w);
    }

    // Out of Bullet first, while every shape they use still exists.
    std::vector<RigidBody*> rebuild;
    for (RigidBody* b : m.bodies)
        if (b->shapeDirty_) {
            m.RemoveBodyFromBullet(*b);
            rebuild.push_back(b);
        }
    for (Collider* c : standalone) m.RemoveStandalone(*c);

    Impl::BuildShapes(m.colliders);
    for (RigidBody* b : rebuild) m.RebuildBody(*b);
    for (Collider* c : standalone) m.RebuildStandalone(*c);

    // Who has an object of its own may have changed: watch them afresh.
    m.watched.clear();
    // The version with all bits set stands for not seen yet, so the next step compares the
    // collider's pose once even if its transform has not moved.
    for (Collider* c : m.colliders)
        if (c->object_) m.watched.push_back({&c->transform(), ~uint64_t{0}, c});
}

// Builds the shapes of the colliders that need one. The static triangle meshes (a
// track's pieces: their grids and inner edges are most of a race's start-up) are
// built side by side when there are enough triangles in all; each shape comes from
// its own collider alone, so the shapes are the same whichever thread makes them.
void PhysicsWorld::Impl::BuildShapes(const std::vector<Collider*>& colliders)
{
    struct Job {
        Collider* collider;
        Vec3 scale;
        bool dynamic;
    };
    std::vector<Job> quick, slow;
    size_t slowTriangles = 0;
    for (Collider* c : colliders) {
        if (!c->shapeDirty_) continue;
        // Counts as dynamic only when part of a compound whose body is not kinematic; inCompound_
        // implies that attached_ is set.
        const Job job{c, c->transform().lossyScale(), c->inCompound_ && !c->attached_->isKinematic_};
        const auto* mesh = dynamic_cast<const MeshCollider*>(c);
        // Three indices make a triangle, so 900 indices count as 300. Convex meshes, meshes on
        // dynamic bodies and other colliders count as 0 and go to the quick list.
        const size_t triangles = mesh && !mesh->convex() && !job.dynamic ? mesh->indices().size() / 3 : 0;
        if (triangles > 0) {
            slow.push_back(job);
            slowTriangles += triangles;
        } else {
            quick.push_back(job);
        }
    }
    // Triangle meshes read their inner edges from the copy kept between runs, if any.
    const std::filesystem::path edgeFolder = slow.empty() ? std::filesystem::path() : Physics::edgeFolder();
    EdgeCache* edges = edgeFolder.empty() ? nullptr : &EdgeCache::Of(edgeFolder);
    // A job writes only to its own collider, so jobs can run side by side without a lock. The edge
    // cache is set and cleared inside the job because any of the threads may be running it.
    auto build = [edges](const Job& j) {
        EdgeCache::SetCurrent(edges);
        j.collider->shape_ = j.collider->BuildShape(j.scale, j.dynamic);
        j.collider->shapeDirty_ = false;
        EdgeCache::SetCurrent(nullptr);
    };
    // Read from a kept copy, the edges cost little: helper threads would only wait for
    // a core on a busy machine.
    const unsigned most = edges && edges->Holds()            ? 1u
                          : Physics::shapeBuildThreads() > 0 ? Physics::shapeBuildThreads()
                                                             : kMostBuilders;
    // With 9000 triangles, 8 cores and the default limit this is min(8, 8, 4) = 4. Fewer than 4000
    // triangles give 0 or 1, which means no helpers. hardware_concurrency may return 0, hence the
    // lower bound of 1.
    const unsigned builders = std::min<size_t>({std::max(1u, std::thread::hardware_concurrency()), most,
                                                slowTriangles / kTrianglesWorthAThread});
    if (builders > 1) {
        std::atomic<size_t> next{0};
        std::vector<std::future<void>> helpers;
        auto work = [&] {
            // The shared counter hands each index to exactly one thread, and a thread that
            // finishes a small mesh simply takes the next.
            for (size_t i = next++; i < slow.size(); i = next++) build(slow[i]);
        };
        // Counting starts at 1 because the calling thread is a builder too.
        for (unsigned t = 1; t < builders; ++t) helpers.push_back(std::async(std::launch::async, work));
        work();
        // The helpers use locals of this function by reference, so they must finish before it
        // returns. get also passes on an exception thrown while building.
        for (auto& h : helpers) h.get();
    } else {
        for (const Job& j : slow) build(j);
    }
    for (const Job& j : quick) build(j);
    // Saved once, after the last job, when no helper is running any more.
    if (edges) edges->Save();
}

// The object leaves the world before it is destroyed, or Bullet would keep a dangling pointer. The
// new stillVersion makes GatherGround drop proxies it kept from an earlier search, which may
// include this one.
void PhysicsWorld::Impl::RemoveStandalone(Collider& c)
{
    if (!c.object_) return;
    world->removeCollisionObject(c.object_.get());
    c.object_.reset();
    ++stillVersion;
}

// Makes the Bullet object for a collider outside any compound: a static one, or a trigger. Refresh
// has already removed the old object. A collider without a shape gets none and is then not watched
// either.
void PhysicsWorld::Impl::RebuildStandalone(Collider& c)
{
    if (!c.shape_ || !c.shape_->shape) return;
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(c.shape_->shape.get());
    // Queries and the contact hook find their way back through this pointer. It points into the
    // collider, which therefore must outlive the object.
    object->setUserPointer(&c.link_);
    // Bullet calls the contact hook only for pairs in which at least one object carries this flag.
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (c.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (c.attached_) {
        // A trigger riding on a body: moved every step, never asleep.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        object->setCollisionFlags(flags);
        object->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        object->setCollisionFlags(flags);
        // Bullet skips pairs in which both objects are inactive, so still colliders cost nothing
        // against each other or against sleeping bodies.
        object->forceActivationState(ISLAND_SLEEPING);
    }
    object->setFriction(c.material_.friction);
    object->setRestitution(c.material_.bounciness);
    const Pose p = TransformPose(c.transform());
    // The shape's origin may lie off the transform's, so its offset is turned along with the
    // collider.
    object->setWorldTransform(bt::ToBt(p.position + p.rotation * c.shape_->offset, p.rotation));
    c.syncedPosition_ = p.position;
    c.syncedRotation_ = p.rotation;
    // The groups are left wide open: with an overlap filter of our own installed, Bullet asks that
    // filter about pairs instead of comparing these masks.
    world->addCollisionObject(object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    c.object_ = std::move(object);
    ++stillVersion;
}

// Takes the body out of the world but keeps the Bullet body and its compound. The mark brings it
// back at the next Refresh, provided the caller also sets structureDirty when it is not already
// inside one.
void PhysicsWorld::Impl::RemoveBodyFromBullet(RigidBody& b)
{
    if (!b.inBulletWorld_) return;
    world->removeRigidBody(b.body_.get());
    b.inBulletWorld_ = false;
    b.shapeDirty_ = true;
}

void PhysicsWorld::Impl::AddBodyToBullet(RigidBody& b)
{
    world->addRigidBody(b.body_.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.inBulletWorld_ = true;
    b.ApplyGravity();  // addRigidBody sets the world's gravity on every dynamic body
}

// Rebuilds a body's compound, mass distribution and pose from its colliders' finished shapes, then
// puts it back into Bullet. It must be out of Bullet when this is called. An existing Bullet body
// is kept and only given the new compound, so its velocities survive.
void PhysicsWorld::Impl::RebuildBody(RigidBody& b)
{
    const Pose bodyPose = TransformPose(b.transform());
    const Quat toBody = glm::inverse(bodyPose.rotation);

    // The compound's children, in registration order, with their poses in the body's frame.
    struct Part {
        Collider* collider;
        Vec3 position;  // shape origin
        Quat rotation;
        Vec3 centroid;
    };
    std::vector<Part> parts;
    b.colliders_.clear();
    for (Collider* c : colliders) {
        if (c->attached_ != &b || !c->inCompound_ || !c->shape_ || !c->shape_->shape) continue;
        const Pose p = TransformPose(c->transform());
        const Quat r = glm::normalize(toBody * p.rotation);
        // With an unrotated body at (10, 0, 0), a collider at (12, 1, 0) gets the origin (2, 1,
        // 0). Scale plays no part here, as the shape was built with it.
        const Vec3 origin = toBody * (p.position - bodyPose.position);
        parts.push_back({c, origin + r * c->shape_->offset, r, origin + r * c->shape_->centroid});
        b.colliders_.push_back(c);
    }

    // Mass spread by volume: centre of mass and moments about it.
    float volume = 0.f;
    for (const Part& p : parts) volume += p.collider->shape_->volume;
    Vec3 centre(0.f);
    if (!parts.empty()) {
        // Volumes of 3 and 1 with centroids at x = 0 and x = 4 put the centre at x = 1. When no
        // part has a volume, all of them count alike, which also avoids dividing by zero.
        for (const Part& p : parts)
            centre += p.centroid * (volume > 0.f ? p.collider->shape_->volume / volume : 1.f / parts.size());
    }
    if (!b.customCenterOfMass_) b.centerOfMass_ = centre;
    if (!parts.empty()) {
        glm::mat3 inertia(0.f);
        for (const Part& p : parts) {
            const float share = volume > 0.f ? p.collider->shape_->volume / volume : 1.f / parts.size();
            const glm::mat3 r = glm::mat3_cast(p.rotation);
            const Vec3 moments = p.collider->shape_->inertiaPerKg;
            glm::mat3 diagonal(0.f);
            diagonal[0][0] = moments.x;
            diagonal[1][1] = moments.y;
            diagonal[2][2] = moments.z;
            // Turns the part's moments from its own axes into the body's.
            inertia += share * (r * diagonal * glm::transpose(r));
            const Vec3 d = p.centroid - centre;
            // Parallel axis theorem per kilogram: a part 2 m away along x adds nothing about x and
            // 4 about y and z, each times its share of the mass.
            inertia += share * (glm::dot(d, d) * glm::mat3(1.f) - glm::outerProduct(d, d));
        }
        // Bullet takes three moments along the body's axes, so only the diagonal is kept. It reads
        // a moment of zero as unable to turn about that axis, hence the small lower bound.
        b.inertiaPerKg_ = glm::max(Vec3(inertia[0][0], inertia[1][1], inertia[2][2]), Vec3(1e-6f));
    } else {
        b.inertiaPerKg_ = Vec3(0.1f);  // a body without colliders turns like a 1 m ball
    }

    // The first argument turns off Bullet's bounding tree over the children.
    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(parts.size()));
    // Children are placed relative to the centre of mass, since that is the origin of a Bullet
    // body.
    for (const Part& p : parts)
        compound->addChildShape(bt::ToBt(p.position - b.centerOfMass_, p.rotation), p.collider->shape_->shape.get());

    if (!b.body_) {
        // A mass of zero is how Bullet marks a body that forces cannot move. No motion state is
        // given: poses are carried over by SyncBeforeStep and SyncAfterStep.
        btRigidBody::btRigidBodyConstructionInfo info(b.isKinematic_ ? 0.f : b.mass_, nullptr, compound.get(),
                                                      bt::ToBt(b.inertiaPerKg_ * b.mass_));
        b.body_ = std::make_unique<btRigidBody>(info);
        b.dampingFrom_ = Vec3(-1.f);  // a new body takes its damping at the next step
        b.body_->setUserPointer(&b.link_);
        b.body_->setLinearVelocity(bt::ToBt(b.velocity_));
        b.body_->setAngularVelocity(bt::ToBt(b.angularVelocity_));
    } else {
        b.body_->setCollisionShape(compound.get());
    }
    // The old compound is freed here, after the body has been switched to the new one.
    b.compound_ = std::move(compound);

    const btTransform pose = bt::ToBt(bodyPose.position + bodyPose.rotation * b.centerOfMass_, bodyPose.rotation);
    b.body_->setWorldTransform(pose);
    b.body_->setInterpolationWorldTransform(pose);
    b.syncedPosition_ = bodyPose.position;
    b.syncedRotation_ = bodyPose.rotation;
    b.kinematicFromPosition_ = b.kinematicToPosition_ = bodyPose.position;
    b.kinematicFromRotation_ = b.kinematicToRotation_ = bodyPose.rotation;
    b.ApplyBulletSettings();

    // Continuous collision for fast bodies: a sphere inside the body sweeps its motion.
    btVector3 lo, hi;
    if (!parts.empty()) {
        b.compound_->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        // Half extents of 1, 0.4 and 2 m give a threshold of 0.4 m and a sphere of radius 0.2 m,
        // so the sweep starts once a body moves more than 0.4 m in one substep. The lower bound
        // matters because a threshold of 0 turns the sweep off.
        const float smallest = std::max(0.01f, std::min({half.x(), half.y(), half.z()}));
        b.body_->setCcdMotionThreshold(smallest);
        b.body_->setCcdSweptSphereRadius(0.5f * smallest);
    } else {
        b.body_->setCcdMotionThreshold(0.f);
    }
    // Comes last, so Bullet takes the bounds from the finished shape and pose.
    AddBodyToBullet(b);
    b.shapeDirty_ = false;
}

// ---------------------------------------------------------------------------------------
// Stepping

void PhysicsWorld::Impl::SyncBeforeStep(float dt)
{
    const float h = dt / static_cast<float>(substeps);
    for (Watch& w : watched) {
        if (w.transform->poseVersion() == w.version) continue;  // stayed put
        Collider* c = w.collider;
        const Pose p = TransformPose(*w.transform);
        w.version = w.transform->poseVersion();
        // The version also rises when a pose is written without changing, so the values decide
        // whether Bullet has to be told.
        if (p.position == c->syncedPosition_ && p.rotation == c->syncedRotation_) continue;
        c->object_->setWorldTransform(bt::ToBt(p.position + p.rotation * c->shape_->offset, p.rotation));
        world->updateSingleAabb(c->object_.get());
        // Wheels keep a list of the still colliders near them, which is out of date once one of
        // these moves. A trigger riding on a body is not still and does not count.
        if (!c->attached_) ++stillVersion;
        c->syncedPosition_ = p.position;
        c->syncedRotation_ = p.rotation;
    }
    for (RigidBody* b : bodies) {
        if (!b->body_ || !b->inBulletWorld_) continue;
        const Pose p = TransformPose(b->transform());
        if (b->isKinematic_) {
            b->kinematicFromPosition_ = b->position();
            b->kinematicFromRotation_ = b->rotation();
            // An explicit move target wins over the transform; without one the body follows
            // wherever its transform has been put.
            if (b->hasMoveTarget_) {
                b->kinematicToPosition_ = b->movePosition_;
                b->kinematicToRotation_ = b->moveRotation_;
            } else {
                b->kinematicToPosition_ = p.position;
                b->kinematicToRotation_ = p.rotation;
            }
        } else {
            // SyncAfterStep recorded the pose it left behind, so a difference means that something
            // else has moved the transform since.
            if (p.position != b->syncedPosition_ || p.rotation != b->syncedRotation_) owner.BodyTeleported(*b);
            // DampingFor takes a power, so it is called again only when a drag value or the
            // substep length has changed.
            if (const Vec3 from(b->drag_, b->angularDrag_, h); from != b->dampingFrom_) {
                b->body_->setDamping(DampingFor(b->drag_, h), DampingFor(b->angularDrag_, h));
                b->dampingFrom_ = from;
            }
        }
    }
}

void PhysicsWorld::Impl::BeginSubstep(float h, int substep, int count)
{
    // With 4 substeps t is 0.25, 0.5, 0.75 and 1, so the last one lands exactly on the target.
    const float t = static_cast<float>(substep + 1) / static_cast<float>(count);
    for (RigidBody* b : bodies) {
        if (!b->body_ || !b->inBulletWorld_) continue;
        btRigidBody& body = *b->body_;
        b->preStepVelocity_ = bt::ToVec(body.getLinearVelocity());
        if (b->isKinematic_) {
            const Vec3 p = glm::mix(b->kinematicFromPosition_, b->kinematicToPosition_, t);
            const Quat q = glm::slerp(b->kinematicFromRotation_, b->kinematicToRotation_, t);
            // Bullet derives a kinematic body's velocity from this change of pose, which is how it
            // pushes and carries what it touches.
            body.setWorldTransform(bt::ToBt(p + q * b->centerOfMass_, q));
            continue;
        }
        // Bullet clears forces after each simulation call, so they are applied again in every
        // substep: 100 N over four substeps of 0.005 s gives 2 N s, the same as over one step of
        // 0.02 s.
        if (b->pendingForce_ != Vec3(0.f)) body.applyCentralForce(bt::ToBt(b->pendingForce_));
        if (b->pendingTorque_ != Vec3(0.f)) body.applyTorque(bt::ToBt(b->pendingTorque_));
    }
    // A loop of its own, so that all kinematic bodies have reached this substep's pose before the
    // first wheel is worked out.
    for (RigidBody* b : bodies)
        if (!b->wheels_.empty()) WheelCollider::StepBody(owner, *b, h);
    // Walking by index stays valid when a listener adds another during its call, where an iterator
    // might not.
    for (size_t i = 0; i < listeners.size(); ++i) listeners[i]->PhysicsPreStep(owner, h, substep);
}

// Writes the results back to the transforms and ends the life of the forces gathered for this
// step, also for bodies that are not in Bullet.
void PhysicsWorld::Impl::SyncAfterStep()
{
    for (RigidBody* b : bodies) {
        b->pendingForce_ = Vec3(0.f);
        b->pendingTorque_ = Vec3(0.f);
        if (!b->body_ || !b->inBulletWorld_) continue;
        Transform& t = b->transform();
        if (b->isKinematic_) {
            // Without a target the transform itself was the source of the motion, so there is
            // nothing to write back.
            if (b->hasMoveTarget_) {
                t.SetPosition(b->kinematicToPosition_);
                t.SetRotation(b->kinematicToRotation_);
                b->hasMoveTarget_ = false;
            }
        } else if (b->body_->isActive()) {
            // Sleeping bodies are left out, so their transforms are not written when nothing has
            // moved.
            t.SetPosition(b->position());
            t.SetRotation(b->rotation());
        }
        // Read back from the transform instead of from Bullet: under a parent the value may differ
        // by rounding from what was set, and the comparison before the next step is exact.
        b->syncedPosition_ = t.position();
        b->syncedRotation_ = t.rotation();
    }
}

void PhysicsWorld::Impl::UpdateSprungMasses()
{
    for (RigidBody* b : bodies)
        if (!b->wheels_.empty()) WheelCollider::UpdateBody(*b);
}

void PhysicsWorld::FixedStep(Scene&, float dt)
{
    Impl& m = *impl_;
    MarkWorldUsed(*this);
    Refresh();
    m.SyncBeforeStep(dt);
    m.UpdateSprungMasses();
    const float h = dt / static_cast<float>(m.substeps);
    for (int i = 0; i < m.substeps; ++i) {
        m.BeginSubstep(h, i, m.substeps);
        // With 0 as the maximum number of substeps, Bullet advances once by exactly h instead of
        // splitting time by its own clock.
        m.world->stepSimulation(h, 0);
        // Bullet holds only the latest contacts, so they are read after each substep; a touch that
        // starts and ends within the fixed step would otherwise be missed.
        m.contacts.Collect(*m.dispatcher, i);
    }
    m.SyncAfterStep();
    ++m.steps;
    // Events go out last, when transforms and the step count are up to date. What handlers add or
    // change is picked up by the next Refresh.
    m.contacts.Dispatch();
}

void PhysicsWorld::LateFrame(Scene&) { MarkWorldUsed(*this); }

}  // namespace wl
