#pragma once
#include <atomic>
#include <type_traits>
#include <utility>
#include <cstddef>
#include <memory>
#include <vector>

namespace wl {

// The process-wide services of one running game (scenes, settings, paths, time,
// random, input, screen, audio, UI resources, renderer caches), owned by one
// explicit context, as Dear ImGui keeps its state in one context object. The
// static facades (Time::, Input::, SceneManager::, …) read and write the
// context current on the calling thread, so one process can run several games
// side by side, one context per thread.
//
// Each subsystem keeps its state in a plain struct of its own; Get<State>() makes
// it on first use in this context. Destroying the context destroys the active
// scene first, then the other services, newest first.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The calling thread's current context; there must be one. Inline: every facade
    // call goes through it.
    static Engine& Current()
    {
        if (Engine* engine = current_) [[likely]]
            return *engine;
        NoContext();
    }
    static Engine* TryCurrent() { return current_; }
    static void SetCurrent(Engine* engine) { current_ = engine; }

    template <class State>
    State& Get()
    {
        static const std::size_t slot = NextSlot();
        if (slot < services_.size() && services_[slot]) return static_cast<Holder<State>&>(*services_[slot]).state;
        return static_cast<Holder<State>&>(Make(slot, std::make_unique<Holder<State>>())).state;
    }

private:
    struct Service {
        virtual ~Service() = default;
    };
    template <class State>
    struct Holder final : Service {
        State state{};
    };

    [[noreturn]] static void NoContext();
    static inline thread_local Engine* current_ = nullptr;

    static std::size_t NextSlot();
    Service& Make(std::size_t slot, std::unique_ptr<Service> service);

    std::vector<std::unique_ptr<Service>> services_;  // by slot
    std::vector<std::size_t> made_;                   // slots in the order they were made
};

// A fresh context, current on this thread for the scope's lifetime; the one
// current before comes back when it ends. What main(), a test or a batch
// worker thread runs a game in.
class EngineScope {
public:
    EngineScope();
    ~EngineScope();
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;
    Engine& engine() { return *engine_; }

private:
    std::unique_ptr<Engine> engine_;
    Engine* previous_;
};

// A value the game treats as process-wide (a race flag, the pause flag), kept per
// context: reads and writes go to the current context's State::*Member, so
// `Flags::start = true;` and `if (Flags::start)` read as they would on a static.
template <class State, auto Member>
class ContextValue {
public:
    using Value = std::remove_reference_t<decltype(std::declval<State&>().*Member)>;
    operator Value() const { return Engine::Current().Get<State>().*Member; }
    ContextValue& operator=(Value value)
    {
        Engine::Current().Get<State>().*Member = value;
        return *this;
    }
    ContextValue& operator=(const ContextValue& other) { return *this = static_cast<Value>(other); }
};

}  // namespace wl
