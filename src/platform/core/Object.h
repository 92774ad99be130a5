#pragma once
#include <memory>

namespace wl {

// Lifetime token shared with every Ref<T> to an object; it dies with the object.
struct LifeToken {};

// Base of everything a scene owns (game objects and components): gives Ref<T> a
// way to tell whether the object still exists.
class Object {
public:
    Object() : token_(std::make_shared<LifeToken>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    std::weak_ptr<LifeToken> lifeToken() const { return token_; }

private:
    std::shared_ptr<LifeToken> token_;
};

}  // namespace wl
