#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace wl {

// A widget event: a list of listeners called in the order they were added.
// A listener added or removed while the event runs takes effect from the next Invoke.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = uint64_t;

    ListenerId AddListener(Listener listener)
    {
        const ListenerId id = ++lastId_;
        listeners_.push_back({id, std::move(listener)});
        return id;
    }
    void RemoveListener(ListenerId id)
    {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    // A listener that throws ends this Invoke; the caller decides what to do with it.
    void Invoke(Args... args) const
    {
        const std::vector<Entry> snapshot = listeners_;
        for (const Entry& e : snapshot)
            if (e.listener) e.listener(args...);
    }

private:
    struct Entry {
        ListenerId id;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    ListenerId lastId_ = 0;
};

}  // namespace wl
