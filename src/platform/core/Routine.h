#pragma once
#include <coroutine>
#include <functional>

namespace wl {

// A timed routine: a C++20 coroutine that a component starts and the scene resumes
// after Update each frame once its current wait is over.
//   Routine Count() { Show(); co_await WaitForSeconds(1); Hide(); }
class Routine {
public:
    enum class Wait { None, NextFrame, GameTime, RealTime, Until };

    struct promise_type {
        Wait wait = Wait::None;
        double until = 0.0;               // s, game or real time the wait ends at
        std::function<bool()> condition;  // for Wait::Until

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    bool ReadyToResume() const;
    // Runs the routine up to its next wait (or its end).
    void Resume();

private:
    Handle handle_;
};

// Waits `seconds` of game time (stands still while the time scale is 0).
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits `seconds` of real time, whatever the time scale.
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { h.promise().wait = Routine::Wait::NextFrame; }
    void await_resume() const noexcept {}
};

// Waits until the condition holds (checked once a frame). The condition moves into
// the routine's state on suspension, so the awaiter keeps nothing to destroy (GCC 12
// can destroy a co_await temporary twice).
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

}  // namespace wl
