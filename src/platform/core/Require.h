#pragma once
#include <stdexcept>
#include <string>

namespace wl {

// Thrown when a component reaches a scene reference that was never set; the
// engine logs it and the component's current step ends there.
class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const std::string& what) : std::runtime_error(what + " is not set") {}
};

// Dereferences a scene-set reference, or ends the step with MissingReference.
template <class T>
T& Require(T* reference, const char* what)
{
    if (!reference) throw MissingReference(what);
    return *reference;
}

}  // namespace wl
