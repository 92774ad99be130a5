#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <memory>
#include <string>
#include <vector>

namespace wl {

class Component;
class Scene;

// A named object in a scene: tag, layer (0-31), active flag, a transform, and the
// components it owns.
class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string objectName);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    bool activeSelf() const { return activeSelf_; }
    // Active itself and every ancestor active (kept up to date on every change).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    bool CompareTag(std::string_view t) const { return tag == t; }
    bool destroyPending() const { return destroyPending_; }

    // Creates a component; its Awake runs now, or at the end of the build batch.
    template <class T, class... Args>
    T& AddComponent(Args&&... args)
    {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        owned->hooks_ = Component::HooksOf<T>();
        owned->exactType_ = TypeKey<T>();
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    // This object first, then its descendants depth first.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its ancestors.
    template <class T> T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Engine bookkeeping.
    void HierarchyActiveMayHaveChanged(bool wasActiveInHierarchy);

private:
    friend class Scene;
    void Attach(std::unique_ptr<Component> component);
    void ApplyActiveChange(bool nowActive);
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    Scene* scene_;
    Transform transform_;
    bool ComputeActiveInHierarchy() const;

    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool ending_ = false;  // in the batch the scene is destroying now
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* GameObject::GetComponent() const
{
    for (const auto& c : components_)
        if (auto* t = c->template As<T>(); t && !c->destroyPending()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const
{
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = c->template As<T>(); t && !c->destroyPending()) out.push_back(t);
    return out;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const
{
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : components_) {
        if (auto* t = c->template As<T>(); t && !c->destroyPending()) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (Transform* child : transform_.children()) {
        child->gameObject().CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const
{
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const
{
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const
{
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

// Deferred destruction: the object (with its children) or component goes at the
// end of the frame, or after delaySeconds of game time.
void Destroy(GameObject& object, float delaySeconds = 0.f);
void Destroy(Component& component);

template <class T>
T* Component::GetComponent() const
{
    return gameObject_->GetComponent<T>();
}

// Asked of every component each frame, so it is inline.
inline bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

}  // namespace wl
