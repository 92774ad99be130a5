/*
 * Switches a component on and off and drives its routines. StartCoroutine runs a routine to its
 * first wait, and ResumeRoutines continues those that are ready. A running routine may itself
 * start or stop routines on the same component, so resuming_ and stoppedDuringResume_ delay the
 * destruction of its frame until control is back outside it.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace wl {

namespace {
struct ActivityChanges {
    uint64_t count = 0;
};
}  // namespace

uint64_t Component::activityChanges() { return Engine::Current().Get<ActivityChanges>().count; }
void Component::NoteActivityChange() { ++Engine::Current().Get<ActivityChanges>().count; }

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
Scene& Component::scene() const { return gameObject_->scene(); }
const std::string& Component::name() const { return gameObject_->name; }
const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(std::string_view t) const { return gameObject_->CompareTag(t); }

void Component::SetEnabled(bool value)
{
    if (value == enabled_) return;
    enabled_ = value;
    NoteActivityChange();
    // Only the flag changes in these cases; when an awakened component's object becomes active
    // again, ApplyActiveChange reads it and calls OnEnable then.
    if (!awakened_ || !gameObject_->activeInHierarchy() || destroyPending_) return;
    if (value && !enableCalled_) {
        // Set before the hook runs, so an OnEnable that disables its own component gets the
        // matching OnDisable.
        enableCalled_ = true;
        Scene::CallSafely(*this, "OnEnable", [](Component& c) { c.OnEnable(); });
    } else if (!value && enableCalled_) {
        enableCalled_ = false;
        Scene::CallSafely(*this, "OnDisable", [](Component& c) { c.OnDisable(); });
    }
}

void Component::StartCoroutine(Routine routine)
{
    if (!routine.valid()) return;
    if (!gameObject_->activeInHierarchy()) {
        Log::Warning("Coroutine couldn't be started because the game object '" + gameObject_->name + "' is inactive");
        return;
    }
    scene().RoutineStarted(*this);
    // The frame stamp stops a second resume in the same frame: started in frame 10, the routine
    // can continue from frame 11.
    routines_.push_back({std::move(routine), Time::frameCount()});
    auto it = std::prev(routines_.end());
    // Runs at once up to its first wait, as a routine does when it is started.
    bool wasResuming = resuming_;
    resuming_ = true;
    it->routine.Resume();
    resuming_ = wasResuming;
    // Only the outermost call may clear the stopped routines; in a nested one, the routine that
    // called it is still running.
    if (stoppedDuringResume_ && !wasResuming) {
        stoppedDuringResume_ = false;
        stoppedWhileResuming_.clear();
        return;
    }
    if (!stoppedDuringResume_ && it->routine.done()) routines_.erase(it);
}

void Component::StopAllCoroutines()
{
    if (resuming_) {
        // A routine is running right now: keep the frames alive until it suspends.
        stoppedWhileResuming_.splice(stoppedWhileResuming_.end(), routines_);
        stoppedDuringResume_ = true;
    } else {
        routines_.clear();
    }
}

void Component::ResumeRoutines()
{
    if (routines_.empty()) return;
    const int64_t frame = Time::frameCount();
    resuming_ = true;
    for (auto it = routines_.begin(); it != routines_.end();) {
        if (it->lastRunFrame != frame && it->routine.ReadyToResume()) {
            it->lastRunFrame = frame;
            it->routine.Resume();
        }
        // The iterator now belongs to the other list, so going on would never meet this list's
        // end.
        if (stoppedDuringResume_) break;
        if (it->routine.done())
            it = routines_.erase(it);
        else
            ++it;
    }
    resuming_ = false;
    stoppedDuringResume_ = false;
    stoppedWhileResuming_.clear();
}

}  // namespace wl
