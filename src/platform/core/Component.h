#pragma once
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <cstdint>
#include <type_traits>
#include <list>
#include <string>

namespace wl {

class GameObject;
class Transform;
class Scene;
struct Collision;  // defined by the physics layer
class Collider;    // defined by the physics layer

// One address per type: a cheap key for a type, compared or looked up every frame.
template <class T> const void* TypeKey()
{
    static const char tag = 0;
    return &tag;
}

// A behaviour attached to a game object. The scene calls the hooks in this order
// each frame: Start (once, before the first update), FixedUpdate and the contact
// hooks for each fixed step, Update, routines, LateUpdate. Awake and OnEnable run
// when the component comes to life in an active object (after the whole batch of
// objects it was built with exists, so fields set by a builder are in place).
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    Scene& scene() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    // Disabled components get no Start, Update, FixedUpdate or LateUpdate.
    bool enabled() const { return enabled_; }
    // Counts every change that can let a waiting component start (woken, enabled, an
    // object activated or moved under another), so the scene rechecks its waiting
    // components only after one. Kept per engine context.
    static uint64_t activityChanges();
    static void NoteActivityChange();
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    template <class T> T* GetComponent() const;

    // Timed routines belong to the component: they stop when it is destroyed or its
    // object is deactivated. The routine runs at once up to its first wait.
    void StartCoroutine(Routine routine);
    void StopAllCoroutines();
    int runningRoutineCount() const { return static_cast<int>(routines_.size()); }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

    // Which per-frame hooks a component type overrides (the scene calls only those).
    enum Hook : uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4 };
    template <class T> static constexpr uint8_t HooksOf();

    // The component as a T, or nullptr. No type derives from a final T, so its key
    // alone tells; other types take a dynamic_cast.
    template <class T> T* As()
    {
        if constexpr (std::is_final_v<T>)
            return exactType_ == TypeKey<std::remove_cv_t<T>>() ? static_cast<T*>(this) : nullptr;
        else return dynamic_cast<T*>(this);
    }

    // Engine bookkeeping, used by Scene and GameObject.
    bool awakened() const { return awakened_; }
    bool started() const { return started_; }
    bool destroyPending() const { return destroyPending_; }
    void ResumeRoutines();

private:
    friend class GameObject;
    friend class Scene;

    GameObject* gameObject_ = nullptr;
    const void* exactType_ = nullptr;  // TypeKey of the type it was made as
    bool enabled_ = true;
    bool awakened_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and no OnDisable since
    bool destroyPending_ = false;
    bool ending_ = false;        // in the batch the scene is destroying now
    bool waitingInBatch_ = false;
    bool routineHolder_ = false;  // listed with the scene as one that runs routines
    uint8_t hooks_ = kFixedUpdate | kUpdate | kLateUpdate;
    struct RunningRoutine {
        Routine routine;
        int64_t lastRunFrame;
    };
    std::list<RunningRoutine> routines_;
    std::list<RunningRoutine> stoppedWhileResuming_;
    bool resuming_ = false;
    bool stoppedDuringResume_ = false;
};

template <class T>
constexpr uint8_t Component::HooksOf()
{
    // A type that doesn't declare the hook itself (nor a base between it and
    // Component) inherits the empty one.
    uint8_t hooks = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) hooks |= kFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) hooks |= kUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) hooks |= kLateUpdate;
    return hooks;
}

}  // namespace wl

#include "platform/core/GameObject.h"
