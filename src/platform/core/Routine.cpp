/*
 * Carries a coroutine from wait to wait: a co_await stores in the promise what it waits for,
 * ReadyToResume tests that, and Resume clears it and runs on to the next wait. A Routine owns its
 * coroutine frame and destroys it when it is destroyed or overwritten.
 */
#include "platform/core/Routine.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <exception>

namespace wl {

namespace {
// Waits end at the first frame whose time reaches the target; the margin absorbs
// the rounding of summed frame deltas (fifty 0.02 s frames make one second).
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

void Routine::promise_type::unhandled_exception()
{
    // Runs while the exception is being handled, so the bare throw raises it again to sort it by
    // type. The routine then goes to its final suspend and counts as done.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine stopped by an error: ") + e.what());
    } catch (...) {
        Log::Error("Routine stopped by an unknown error");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept
{
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine()
{
    if (handle_) handle_.destroy();
}

bool Routine::ReadyToResume() const
{
    if (done()) return false;
    const auto& p = handle_.promise();
    switch (p.wait) {
    case Wait::None:
    case Wait::NextFrame: return true;
    // A 1 s wait begun at 2.0 has until = 3.0 and is ready at 2.9999995.
    case Wait::GameTime: return Time::time() + kTimeEpsilon >= p.until;
    case Wait::RealTime: return Time::realtimeSinceStartup() + kTimeEpsilon >= p.until;
    case Wait::Until: return !p.condition || p.condition();
    }
    return true;
}

void Routine::Resume()
{
    if (done()) return;
    // Cleared before resuming, because the next co_await writes its own wait here during resume().
    handle_.promise().wait = Wait::None;
    handle_.promise().condition = nullptr;
    handle_.resume();
}

void WaitForSeconds::await_suspend(Routine::Handle h) const
{
    h.promise().wait = Routine::Wait::GameTime;
    h.promise().until = Time::time() + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const
{
    h.promise().wait = Routine::Wait::RealTime;
    h.promise().until = Time::realtimeSinceStartup() + seconds;
}

void WaitUntil::await_suspend(Routine::Handle h)
{
    h.promise().wait = Routine::Wait::Until;
    h.promise().condition = std::move(condition);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    condition = nullptr;
}

}  // namespace wl
