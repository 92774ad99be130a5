#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"

#include <algorithm>

namespace wl {

void Transform::MarkWorldStale()
{
    if (worldStale_) return;
    worldStale_ = true;
    for (Transform* c : children_) c->MarkWorldStale();
}

void Transform::UpdateWorld() const
{
    const Mat4 local = glm::translate(Mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                       glm::scale(Mat4(1.f), localScale_);
    if (parent_) {
        const Transform& p = *parent_;
        worldMatrix_ = p.localToWorldMatrix() * local;
        worldRotation_ = glm::normalize(p.rotation() * localRotation_);
        worldScale_ = p.lossyScale() * localScale_;
    } else {
        worldMatrix_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldPosition_ = Vec3(worldMatrix_[3]);
    worldStale_ = false;
}

const Mat4& Transform::localToWorldMatrix() const
{
    if (worldStale_) UpdateWorld();
    return worldMatrix_;
}

Vec3 Transform::position() const
{
    if (worldStale_) UpdateWorld();
    return worldPosition_;
}

Quat Transform::rotation() const
{
    if (worldStale_) UpdateWorld();
    return worldRotation_;
}

Vec3 Transform::lossyScale() const
{
    if (worldStale_) UpdateWorld();
    return worldScale_;
}

void Transform::SetPosition(Vec3 p)
{
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quat q)
{
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees)
{
    Quat r = math::AngleAxis(degrees, axis);
    SetPosition(point + r * (position() - point));
    SetRotation(r * rotation());
}

void Transform::LookAt(Vec3 target, Vec3 worldUp)
{
    Vec3 dir = target - position();
    if (glm::length(dir) > 1e-6f) SetRotation(math::LookRotation(dir, worldUp));
}

void Transform::DetachFromParent()
{
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    MarkWorldStale();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays)
{
    if (newParent == parent_) return;
    if (newParent && (newParent == this || newParent->IsChildOf(*this))) return;  // would make a cycle
    Vec3 p = position();
    Quat q = rotation();
    Vec3 s = lossyScale();
    bool wasActive = owner_->activeInHierarchy();
    DetachFromParent();
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    MarkWorldStale();
    if (worldPositionStays) {
        SetPosition(p);
        SetRotation(q);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.f);
        SetLocalScale(s / glm::max(ps, Vec3(1e-6f)));
    }
    owner_->HierarchyActiveMayHaveChanged(wasActive);
}

Transform* Transform::Find(const std::string& childName) const
{
    for (Transform* c : children_)
        if (c->gameObject().name == childName) return c;
    return nullptr;
}

Transform& Transform::root()
{
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& other) const
{
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

}  // namespace wl
