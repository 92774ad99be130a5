/*
 * Owns an object's components and carries changes of its active state down the tree. SetActive
 * notes the old state, changes the object's own flag and compares; on a difference,
 * ApplyActiveChange updates the cached state, runs the component hooks and then goes on to the
 * children.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Scene.h"

namespace wl {

GameObject::GameObject(Scene& scene, std::string objectName)
    : name(std::move(objectName)), scene_(&scene), transform_(*this)
{
}

GameObject::~GameObject() = default;

bool GameObject::ComputeActiveInHierarchy() const
{
    if (!activeSelf_) return false;
    const Transform* p = transform_.parent();
    // Reads the parent's cached state, so a parent must be updated before its children;
    // ApplyActiveChange keeps that order.
    return p ? p->gameObject().activeInHierarchy_ : true;
}

void GameObject::SetActive(bool value)
{
    if (value == activeSelf_) return;
    bool was = activeInHierarchy();
    activeSelf_ = value;
    HierarchyActiveMayHaveChanged(was);
}

void GameObject::HierarchyActiveMayHaveChanged(bool wasActiveInHierarchy)
{
    Component::NoteActivityChange();
    bool now = ComputeActiveInHierarchy();
    if (now != wasActiveInHierarchy) ApplyActiveChange(now);
}

void GameObject::ApplyActiveChange(bool nowActive)
{
    activeInHierarchy_ = nowActive;
    // Goes by index and rereads the size, because a hook may attach a component and make the
    // vector reallocate.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.destroyPending_ || c.waitingInBatch_) continue;
        if (nowActive) {
            if (!c.awakened_) {
                scene_->WakeComponent(c);
            } else if (c.enabled_ && !c.enableCalled_) {
                c.enableCalled_ = true;
                Scene::CallSafely(c, "OnEnable", [](Component& x) { x.OnEnable(); });
            }
        } else {
            if (c.enableCalled_) {
                c.enableCalled_ = false;
                Scene::CallSafely(c, "OnDisable", [](Component& x) { x.OnDisable(); });
            }
            c.StopAllCoroutines();
        }
    }
    // A copy, since hooks run below may change the list of children.
    std::vector<Transform*> kids = transform_.children();
    // A child switched off by its own flag is inactive either way, so its whole branch is left
    // alone.
    for (Transform* child : kids)
        if (child->gameObject().activeSelf_) child->gameObject().ApplyActiveChange(nowActive);
}

void GameObject::Attach(std::unique_ptr<Component> component)
{
    Component& c = *component;
    // Set before the scene is told, because scene() and transform() go through this pointer.
    c.gameObject_ = this;
    components_.push_back(std::move(component));
    scene_->ComponentAdded(c);
}

void Destroy(GameObject& object, float delaySeconds) { object.scene().Destroy(object, delaySeconds); }
void Destroy(Component& component) { component.scene().Destroy(component); }

}  // namespace wl
