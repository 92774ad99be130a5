#pragma once
#include "platform/core/Object.h"

namespace wl {

// Non-owning handle to a scene object or component that reads as null once the
// target has been destroyed (at the end of the frame in which Destroy was called).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    Ref(T& target) { Reset(&target); }
    template <class U>
    Ref(const Ref<U>& other) { Reset(other.get()); }

    void Reset(T* target = nullptr)
    {
        ptr_ = target;
        token_ = target ? static_cast<const Object*>(target)->lifeToken() : std::weak_ptr<LifeToken>{};
    }

    T* get() const { return (ptr_ && !token_.expired()) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<LifeToken> token_;
};

}  // namespace wl
