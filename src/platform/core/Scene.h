#pragma once
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneSystem.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wl {

// A loaded scene: owns its game objects (and through them every component) and its
// engine systems, and runs the frame loop.
class Scene {
public:
    explicit Scene(std::string sceneName);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }

    GameObject& CreateGameObject(std::string objectName, Transform* parent = nullptr);
    // Builds a copy of a model; its components wake before this returns.
    GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);
    GameObject& Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent = nullptr);

    // Components created while a BuildScope is open wake (Awake, OnEnable) when that
    // scope closes, in creation order, so a builder can set every field first.
    // Scopes nest; each wakes what was created inside it.
    class BuildScope {
    public:
        explicit BuildScope(Scene& scene);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Scene& scene_;
    };

    void Destroy(GameObject& object, float delaySeconds = 0.f);
    void Destroy(Component& component);

    // Lookups. Without includeInactive only objects active in the hierarchy count.
    GameObject* Find(std::string_view objectName, bool includeInactive = false) const;
    GameObject* FindWithTag(std::string_view tag, bool includeInactive = false) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag, bool includeInactive = false) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const;
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // The first (in creation order) for which match(T&) holds, without building a list.
    template <class T, class Match> T* FindFirstOfType(Match&& match, bool includeInactive = false) const;
    std::vector<GameObject*> rootObjects() const;
    size_t objectCount() const { return objects_.size(); }

    // One frame: pending Starts, fixed steps for the game time accumulated, Update,
    // routines, LateUpdate, systems' LateFrame, deferred destruction.
    void Frame(double unscaledDelta);
    // Frames run so far: 0 until the first, which starts the components made at build.
    uint64_t framesRun() const { return framesRun_; }
    void Render();
    // True while the scene is being destroyed (its components' OnDisable/OnDestroy run).
    bool tearingDown() const { return tearingDown_; }

    template <class T> T* GetSystem() const;
    template <class T, class... Args> T& GetOrAddSystem(Args&&... args);

    // Engine bookkeeping.
    void ComponentAdded(Component& component);
    void WakeComponent(Component& component);
    void RoutineStarted(Component& component);
    // Runs one hook of a component; an error thrown by it is written to the debug
    // log and ends only that step, as a failing component step does.
    template <class F> static void CallSafely(Component& component, const char* hook, F&& call);
    static void ReportHookError(Component& component, const char* hook, const char* what);

private:
    void RunPendingStarts();
    void RunFixedSteps();
    void RunDestruction();
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void Teardown();

    std::string name_;
    std::vector<std::unique_ptr<SceneSystem>> systemsOwned_;
    std::map<const void*, SceneSystem*> systems_;  // by TypeKey
    std::vector<SceneSystem*> systemsOrdered_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // creation order
    // The same, narrowed to what each step of the frame calls (creation order).
    std::vector<Component*> pendingStart_;
    size_t pendingChecked_ = SIZE_MAX;      // pendingStart_'s size after the last check
    uint64_t activityChecked_ = 0;          // Component::activityChanges() at that check
    std::vector<Component*> fixedUpdaters_;
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    std::vector<Component*> routineHolders_;
    std::vector<std::vector<Component*>> buildBatches_;
    struct DelayedDestroy {
        Ref<GameObject> object;
        double at;  // s of game time
    };
    std::vector<DelayedDestroy> delayed_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    double fixedAccumulator_ = 0.0;
    uint64_t framesRun_ = 0;
    bool tearingDown_ = false;

    // Components of each looked-up type, in creation order: built on the first
    // lookup of that type and kept up to date as components come and go, since
    // lookups happen every frame.
    struct TypedComponent {
        Component* component;
        void* typed;  // the same object as the looked-up type, stored untyped
    };
    template <class T> const std::vector<TypedComponent>& AllOfType() const;
    struct TypeCache {
        void* (*cast)(Component*) = nullptr;  // the component as the looked-up type, or nullptr
        std::vector<TypedComponent> items;
    };
    mutable std::map<const void*, TypeCache> typeCache_;  // by TypeKey
};

template <class F>
void Scene::CallSafely(Component& component, const char* hook, F&& call)
{
    try {
        call(component);
    } catch (const std::exception& e) {
        ReportHookError(component, hook, e.what());
    } catch (...) {
        ReportHookError(component, hook, "unknown error");
    }
}

template <class T>
const std::vector<Scene::TypedComponent>& Scene::AllOfType() const
{
    auto [it, added] = typeCache_.try_emplace(TypeKey<T>());
    TypeCache& entry = it->second;
    if (added) {
        entry.cast = [](Component* c) -> void* { return c->As<T>(); };
        for (Component* c : components_)
            if (void* t = entry.cast(c)) entry.items.push_back({c, t});
    }
    return entry.items;
}

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const
{
    for (const TypedComponent& item : AllOfType<T>()) {
        T* t = static_cast<T*>(item.typed);
        const Component* c = t;
        if (!c->destroyPending() && (includeInactive || c->gameObject().activeInHierarchy())) return t;
    }
    return nullptr;
}

template <class T, class Match>
T* Scene::FindFirstOfType(Match&& match, bool includeInactive) const
{
    for (const TypedComponent& item : AllOfType<T>()) {
        T* t = static_cast<T*>(item.typed);
        const Component* c = t;
        if (!c->destroyPending() && (includeInactive || c->gameObject().activeInHierarchy()) && match(*t)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const
{
    std::vector<T*> out;
    const std::vector<TypedComponent>& all = AllOfType<T>();
    out.reserve(all.size());
    for (const TypedComponent& item : all) {
        T* t = static_cast<T*>(item.typed);
        const Component* c = t;
        if (!c->destroyPending() && (includeInactive || c->gameObject().activeInHierarchy())) out.push_back(t);
    }
    return out;
}

template <class T>
T* Scene::GetSystem() const
{
    auto it = systems_.find(TypeKey<T>());
    return it == systems_.end() ? nullptr : static_cast<T*>(it->second);
}

template <class T, class... Args>
T& Scene::GetOrAddSystem(Args&&... args)
{
    if (T* existing = GetSystem<T>()) return *existing;
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    systems_[TypeKey<T>()] = owned.get();
    systemsOwned_.push_back(std::move(owned));
    systemsOrdered_.push_back(&ref);
    std::stable_sort(systemsOrdered_.begin(), systemsOrdered_.end(),
                     [](SceneSystem* a, SceneSystem* b) { return a->order() < b->order(); });
    return ref;
}

}  // namespace wl
