#include "platform/core/Engine.h"

#include "platform/core/SceneManager.h"

#include <cstdio>
#include <cstdlib>

namespace wl {

Engine::Engine() = default;

Engine::~Engine()
{
    Engine* previous = current_;
    current_ = this;
    // The scene goes first: its components still reach the other services.
    SceneManager::UnloadAll();
    // Newest first; a service made while another is destroyed is destroyed next.
    while (!made_.empty()) {
        std::size_t slot = made_.back();
        made_.pop_back();
        auto service = std::move(services_[slot]);
        service.reset();
    }
    current_ = previous == this ? nullptr : previous;
}

void Engine::NoContext()
{
    std::fputs("wreckline: no engine context on this thread (make an EngineScope first)\n", stderr);
    std::abort();
}

std::size_t Engine::NextSlot()
{
    static std::atomic<std::size_t> next{0};
    return next++;
}

Engine::Service& Engine::Make(std::size_t slot, std::unique_ptr<Service> service)
{
    if (slot >= services_.size()) services_.resize(slot + 1);
    services_[slot] = std::move(service);
    made_.push_back(slot);
    return *services_[slot];
}

EngineScope::EngineScope() : engine_(std::make_unique<Engine>()), previous_(Engine::TryCurrent())
{
    Engine::SetCurrent(engine_.get());
}

EngineScope::~EngineScope()
{
    engine_.reset();
    Engine::SetCurrent(previous_);
}

}  // namespace wl
