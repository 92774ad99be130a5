/*
 * Owns the scene's objects and takes their components through life: adding one lists it by the
 * hooks it has, waking it calls Awake and OnEnable, and Frame runs Start, the update hooks,
 * routines and systems in a fixed order. Destroy only marks and queues; RunDestruction frees at
 * the end of the frame, so the loops before it can hold plain pointers. The step lists, type cache
 * and build batches don't own their components and must drop them before the owning objects let
 * go.
 */
#include "platform/core/Scene.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace wl {

Scene::Scene(std::string sceneName) : name_(std::move(sceneName)) {}

Scene::~Scene() { Teardown(); }

void Scene::Teardown()
{
    // Set first, so that a Destroy called from the hooks below returns at once instead of queueing
    // an object that is about to be freed.
    tearingDown_ = true;
    for (Component* c : components_) {
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            CallSafely(*c, "OnDisable", [](Component& x) { x.OnDisable(); });
        }
    }
    // A second pass, so the OnDisable calls are over before the first OnDestroy and no component
    // has been freed yet when either runs.
    for (Component* c : components_) {
        c->StopAllCoroutines();
        if (c->awakened_) CallSafely(*c, "OnDestroy", [](Component& x) { x.OnDestroy(); });
    }
    // The plain pointers go before objects_ frees the components, and the owned systems go last,
    // so they outlive the objects.
    components_.clear();
    for (auto* list : {&pendingStart_, &fixedUpdaters_, &updaters_, &lateUpdaters_, &routineHolders_}) list->clear();
    typeCache_.clear();
    objects_.clear();
    systemsOrdered_.clear();
    systems_.clear();
    systemsOwned_.clear();
}

void Scene::ReportHookError(Component& component, const char* hook, const char* what)
{
    Log::Error(std::string(hook) + " of a component on '" + component.gameObject().name + "' failed: " + what);
}

GameObject& Scene::CreateGameObject(std::string objectName, Transform* parent)
{
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(objectName)));
    GameObject& go = *objects_.back();
    if (parent) go.transform().SetParent(parent, false);
    return go;
}

GameObject& Scene::Instantiate(const Prefab& prefab, Transform* parent)
{
    GameObject* root;
    {
        // The scope closes after the parent is set, so Awake already sees the new object in its
        // place in the tree.
        BuildScope scope(*this);
        root = &prefab(*this);
        if (parent) root->transform().SetParent(parent, false);
    }
    return *root;
}

GameObject& Scene::Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent)
{
    GameObject* root;
    {
        BuildScope scope(*this);
        root = &prefab(*this);
        if (parent) root->transform().SetParent(parent, false);
        // Also set while the scope is open, so Awake and OnEnable see the requested position and
        // rotation.
        root->transform().SetPosition(position);
        root->transform().SetRotation(rotation);
    }
    return *root;
}

Scene::BuildScope::BuildScope(Scene& scene) : scene_(scene) { scene_.buildBatches_.emplace_back(); }

Scene::BuildScope::~BuildScope()
{
    // Taken off the stack before anything wakes: a component added by one of these Awakes then
    // joins the enclosing scope, or wakes at once if there is none, and this loop's vector does
    // not change.
    std::vector<Component*> batch = std::move(scene_.buildBatches_.back());
    scene_.buildBatches_.pop_back();
    for (Component* c : batch) c->waitingInBatch_ = false;
    for (Component* c : batch)
        if (!c->destroyPending_ && c->gameObject().activeInHierarchy()) scene_.WakeComponent(*c);
}

void Scene::ComponentAdded(Component& c)
{
    components_.push_back(&c);
    pendingStart_.push_back(&c);
    if (c.hooks_ & Component::kFixedUpdate) fixedUpdaters_.push_back(&c);
    if (c.hooks_ & Component::kUpdate) updaters_.push_back(&c);
    if (c.hooks_ & Component::kLateUpdate) lateUpdaters_.push_back(&c);
    // A cached type list is not rebuilt by later lookups, so a new component must be added to the
    // lists it fits.
    for (auto& [type, entry] : typeCache_)
        if (void* t = entry.cast(&c)) entry.items.push_back({&c, t});
    if (!buildBatches_.empty()) {
        c.waitingInBatch_ = true;
        buildBatches_.back().push_back(&c);
    } else if (c.gameObject().activeInHierarchy()) {
        WakeComponent(c);
    }
}

void Scene::WakeComponent(Component& c)
{
    if (c.awakened_) return;
    c.awakened_ = true;
    // Counted so that RunPendingStarts looks again at its waiting components, even if their number
    // is unchanged.
    Component::NoteActivityChange();
    CallSafely(c, "Awake", [](Component& x) { x.Awake(); });
    // Tested after Awake, which may have disabled, deactivated or destroyed the component.
    // enableCalled_ records that OnEnable was called, so OnDisable later runs only as its
    // counterpart.
    if (c.enabled_ && !c.enableCalled_ && !c.destroyPending_ && c.gameObject().activeInHierarchy()) {
        c.enableCalled_ = true;
        CallSafely(c, "OnEnable", [](Component& x) { x.OnEnable(); });
    }
}

void Scene::Destroy(GameObject& object, float delaySeconds)
{
    if (tearingDown_ || object.destroyPending_) return;
    if (delaySeconds > 0.f) {
        // Held as a Ref, so if the object is destroyed some other way before its time, Frame just
        // drops the entry.
        delayed_.push_back({Ref<GameObject>(object), Time::time() + delaySeconds});
        return;
    }
    // Mark the whole subtree; queue only its root (a queued descendant is dropped).
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->destroyPending_ = true;
        for (auto& c : o->components_) c->destroyPending_ = true;
        for (Transform* t : o->transform().children()) stack.push_back(&t->gameObject());
    }
    // If a child was queued earlier and its parent is queued now, keeping both would make
    // RunDestruction collect the child twice.
    std::erase_if(destroyQueue_, [&](GameObject* q) { return q->transform().IsChildOf(object.transform()); });
    destroyQueue_.push_back(&object);
}

void Scene::Destroy(Component& component)
{
    if (tearingDown_ || component.destroyPending_) return;
    component.destroyPending_ = true;
    componentDestroyQueue_.push_back(&component);
}

GameObject* Scene::Find(std::string_view objectName, bool includeInactive) const
{
    // objects_ keeps creation order, so among equal names the oldest match wins. Objects marked
    // for destruction are passed over although they exist until the frame ends.
    for (const auto& o : objects_)
        if (!o->destroyPending_ && o->name == objectName && (includeInactive || o->activeInHierarchy())) return o.get();
    return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag, bool includeInactive) const
{
    for (const auto& o : objects_)
        if (!o->destroyPending_ && o->tag == tag && (includeInactive || o->activeInHierarchy())) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag, bool includeInactive) const
{
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->destroyPending_ && o->tag == tag && (includeInactive || o->activeInHierarchy())) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> Scene::rootObjects() const
{
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->transform().parent() && !o->destroyPending_) out.push_back(o.get());
    return out;
}

void Scene::RoutineStarted(Component& c)
{
    // A component that starts several routines is listed once, or they would be resumed more than
    // once a frame.
    if (c.routineHolder_) return;
    c.routineHolder_ = true;
    routineHolders_.push_back(&c);
}

void Scene::RunPendingStarts()
{
    // Nothing new waits and nothing changed that could let a waiting one start.
    if (pendingStart_.size() == pendingChecked_ && Component::activityChanges() == activityChecked_) return;
    activityChecked_ = Component::activityChanges();  // before the Starts, which may change more
    bool startedAny = false;
    // Walked by index with the size read anew, because a Start may add components and grow the
    // list; those that are awake and active start in this same pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c || c->started_) continue;
        if (c->awakened_ && !c->destroyPending_ && c->isActiveAndEnabled()) {
            // Set before the call, so a Start that throws is not run again.
            c->started_ = true;
            startedAny = true;
            CallSafely(*c, "Start", [](Component& x) { x.Start(); });
        }
    }
    // Components waiting in inactive objects stay listed.
    if (startedAny) std::erase_if(pendingStart_, [](Component* c) { return c->started_; });
    // With two left waiting, the next call returns early while the count is still two and no
    // activity change was noted; a third component forces a new pass.
    pendingChecked_ = pendingStart_.size();
}

void Scene::RunFixedSteps()
{
    constexpr double kEpsilon = 1e-7;
    fixedAccumulator_ += Time::deltaTime();
    // With a 0.02 s step and 0.05 s accumulated, two steps run and 0.01 s stays for the next
    // frame. The margin keeps rounding from putting off a step that is due.
    while (fixedAccumulator_ + kEpsilon >= Time::fixedDeltaTime) {
        fixedAccumulator_ -= Time::fixedDeltaTime;
        Time::BeginFixedStep();
        for (size_t i = 0; i < fixedUpdaters_.size(); ++i) {
            Component& c = *fixedUpdaters_[i];
            if (c.started_ && c.isActiveAndEnabled()) CallSafely(c, "FixedUpdate", [](Component& x) { x.FixedUpdate(); });
        }
        // Systems step after the components' FixedUpdate, so they work on what those calls have
        // just changed.
        for (SceneSystem* s : systemsOrdered_) s->FixedStep(*this, Time::fixedDeltaTime);
        Time::EndFixedStep();
    }
    // A step let through by the margin can leave a remainder just below zero, at most about 1e-7.
    if (fixedAccumulator_ < 0.0) fixedAccumulator_ = 0.0;
}

void Scene::Frame(double unscaledDelta)
{
    ++framesRun_;
    Time::BeginFrame(unscaledDelta);
    RunPendingStarts();
    RunFixedSteps();
    // Components created during the fixed steps get their Start here, before their first Update.
    RunPendingStarts();
    for (size_t i = 0; i < updaters_.size(); ++i) {
        Component& c = *updaters_[i];
        if (c.started_ && c.isActiveAndEnabled()) CallSafely(c, "Update", [](Component& x) { x.Update(); });
    }
    // Index loops again, since a resumed routine may start one on another component and grow this
    // list. Unlike the hooks, routines need only an active object, not an enabled component.
    for (size_t i = 0; i < routineHolders_.size(); ++i) {
        Component& c = *routineHolders_[i];
        if (!c.destroyPending_ && c.gameObject().activeInHierarchy()) c.ResumeRoutines();
    }
    for (size_t i = 0; i < lateUpdaters_.size(); ++i) {
        Component& c = *lateUpdaters_[i];
        if (c.started_ && c.isActiveAndEnabled()) CallSafely(c, "LateUpdate", [](Component& x) { x.LateUpdate(); });
    }
    for (SceneSystem* s : systemsOrdered_) s->LateFrame(*this);

    const double now = Time::time();
    std::vector<Ref<GameObject>> due;
    std::erase_if(delayed_, [&](DelayedDestroy& d) {
        if (!d.object) return true;
        // The margin absorbs rounding in the summed time. What is due is destroyed just below, in
        // time for this frame's RunDestruction.
        if (d.at > now + 1e-9) return false;
        due.push_back(d.object);
        return true;
    });
    for (auto& r : due)
        if (r) Destroy(*r);
    RunDestruction();
}

void Scene::Render()
{
    for (SceneSystem* s : systemsOrdered_) s->Render(*this);
}

void Scene::RunDestruction()
{
    // OnDisable and OnDestroy may call Destroy again, so the queues are taken over and the loop
    // repeats until both stay empty, still within this frame.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<GameObject*> roots = std::move(destroyQueue_);
        std::vector<Component*> lone = std::move(componentDestroyQueue_);
        destroyQueue_.clear();
        componentDestroyQueue_.clear();

        std::vector<GameObject*> dying;
        for (GameObject* r : roots) {
            std::vector<GameObject*> stack{r};
            while (!stack.empty()) {
                GameObject* o = stack.back();
                stack.pop_back();
                // A parent is added before its children, which the reverse walk further down
                // relies on.
                dying.push_back(o);
                for (Transform* t : o->transform().children()) stack.push_back(&t->gameObject());
            }
        }
        // Flags on the dying, so each list below drops them in one pass without a lookup.
        for (GameObject* o : dying) o->ending_ = true;
        // A component whose object dies too is collected through that object; keeping it here as
        // well would list it twice.
        std::erase_if(lone, [](Component* c) { return c->gameObject().ending_; });

        std::vector<Component*> endingComponents = lone;
        for (GameObject* o : dying)
            for (auto& c : o->components_) endingComponents.push_back(c.get());

        // As in Teardown, the OnDisable calls come before the first OnDestroy, while the dying
        // objects are still whole.
        for (Component* c : endingComponents) {
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                CallSafely(*c, "OnDisable", [](Component& x) { x.OnDisable(); });
            }
            c->StopAllCoroutines();
        }
        for (Component* c : endingComponents)
            if (c->awakened_) CallSafely(*c, "OnDestroy", [](Component& x) { x.OnDestroy(); });

        // Marked once the hooks are done. The lists below must lose these pointers before the
        // components are freed, since the tests read the flag from the component itself.
        for (Component* c : endingComponents) c->ending_ = true;
        const auto gone = [](const Component* c) { return c->ending_; };
        std::erase_if(components_, gone);
        for (auto* list : {&pendingStart_, &fixedUpdaters_, &updaters_, &lateUpdaters_, &routineHolders_})
            std::erase_if(*list, gone);
        for (auto& [type, entry] : typeCache_)
            std::erase_if(entry.items, [](const TypedComponent& t) { return t.component->ending_; });
        for (auto& batch : buildBatches_) std::erase_if(batch, gone);
        // Components destroyed on their own are freed here, and their objects live on.
        for (Component* c : lone) {
            auto& owned = c->gameObject().components_;
            std::erase_if(owned, [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        // Cuts each dying tree from a parent that may live on and would otherwise keep a freed
        // child.
        for (GameObject* r : roots) r->transform().DetachFromParent();
        // Children go first so no freed parent is left referenced by a living child.
        for (auto it = dying.rbegin(); it != dying.rend(); ++it) (*it)->transform().DetachFromParent();
        // Frees the objects together with the components they own.
        std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->ending_; });
    }
}

}  // namespace wl
