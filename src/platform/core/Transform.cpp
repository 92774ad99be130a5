/*
 * Works out world poses from local ones on demand. Setters store a local value and mark the
 * transform and its descendants stale; a world query then refreshes the chain from the top down.
 * World-space setters convert into the parent's space and go through the local values. SetParent
 * relinks the hierarchy and can restore the world pose afterwards.
 */
#include "platform/core/Transform.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

#include <algorithm>

namespace wl {

namespace {
struct HierarchyChanges {
    uint64_t count = 0;
};
}  // namespace

uint64_t Transform::hierarchyChanges() { return Engine::Current().Get<HierarchyChanges>().count; }
void Transform::NoteHierarchyChange() { ++Engine::Current().Get<HierarchyChanges>().count; }

void Transform::MarkWorldStale()
{
    // Descendants of a stale transform are stale already, so the walk can stop here. Because of
    // this, three sets in a row without a read between them raise poseVersion_ only once.
    if (worldStale_) return;
    worldStale_ = true;
    ++poseVersion_;
    for (Transform* c : children_) c->MarkWorldStale();
}

namespace {

Mat4 Compose(Vec3 position, Quat rotation, Vec3 scale)
{
    // Read from right to left: a point is scaled, then rotated, then moved.
    return glm::translate(Mat4(1.f), position) * glm::mat4_cast(rotation) * glm::scale(Mat4(1.f), scale);
}

}  // namespace

void Transform::UpdateWorld() const
{
    const Transform* p = parent_;
    // The parent must be fresh before this one is marked fresh. Otherwise the parent's next move
    // would stop at its own stale flag in MarkWorldStale and leave this cache out of date.
    if (p) p->EnsureWorld();
    if (!p) {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
        uniformChain_ = math::IsUniform(localScale_);
        // A root has no parent that could shear it, so its matrix can be built from the pose even
        // when its scale is not uniform.
        matrixStale_ = true;
    } else {
        worldRotation_ = glm::normalize(p->worldRotation_ * localRotation_);
        // Multiplied per axis, which can't express shear; below a non-uniform scale the matrix is
        // what holds the exact pose.
        worldScale_ = p->worldScale_ * localScale_;
        uniformChain_ = p->uniformChain_ && math::IsUniform(localScale_);
        matrixStale_ = uniformChain_;
        // With an unrotated parent at (10, 0, 0) of scale 2, a local position of (1, 0, 0) gives
        // (12, 0, 0).
        if (uniformChain_) {
            // A uniform scale commutes with rotations, so the position composes exactly.
            worldPosition_ = p->worldPosition_ + p->worldRotation_ * (p->worldScale_ * localPosition_);
        } else {
            worldMatrix_ = p->localToWorldMatrix() * Compose(localPosition_, localRotation_, localScale_);
            // The fourth column of the matrix is its translation.
            worldPosition_ = Vec3(worldMatrix_[3]);
        }
    }
    worldStale_ = false;
}

const Mat4& Transform::localToWorldMatrix() const
{
    EnsureWorld();
    if (matrixStale_) {
        worldMatrix_ = Compose(worldPosition_, worldRotation_, worldScale_);
        matrixStale_ = false;
    }
    return worldMatrix_;
}

Vec3 Transform::TransformPoint(Vec3 local) const
{
    EnsureWorld();
    if (uniformChain_) return worldPosition_ + worldRotation_ * (worldScale_ * local);
    // A w of 1 lets the translation apply; TransformVector passes 0 to leave it out.
    return Vec3(localToWorldMatrix() * Vec4(local, 1.f));
}

Vec3 Transform::TransformVector(Vec3 local) const
{
    EnsureWorld();
    if (uniformChain_) return worldRotation_ * (worldScale_ * local);
    return Vec3(localToWorldMatrix() * Vec4(local, 0.f));
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const
{
    EnsureWorld();
    // Undoes TransformPoint in reverse order. The scale is uniform here, so x stands for all three
    // axes in the test before the division.
    if (uniformChain_ && worldScale_.x != 0.f)
        return (glm::inverse(worldRotation_) * (world - worldPosition_)) / worldScale_;
    return Vec3(worldToLocalMatrix() * Vec4(world, 1.f));
}

Vec3 Transform::position() const
{
    EnsureWorld();
    return worldPosition_;
}

Quat Transform::rotation() const
{
    EnsureWorld();
    return worldRotation_;
}

Vec3 Transform::lossyScale() const
{
    EnsureWorld();
    return worldScale_;
}

void Transform::SetPosition(Vec3 p)
{
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quat q)
{
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q)
{
    // SetPosition then SetRotation, with the parent's inverse rotation worked out once.
    const Transform* parent = parent_;
    if (parent) parent->EnsureWorld();
    // The shortcut needs the same conditions as the one in InverseTransformPoint; other cases take
    // the two separate setters.
    if (!parent || !parent->uniformChain_ || parent->worldScale_.x == 0.f) {
        SetPosition(p);
        SetRotation(q);
        return;
    }
    const Quat toParent = glm::inverse(parent->worldRotation_);
    localPosition_ = (toParent * (p - parent->worldPosition_)) / parent->worldScale_;
    localRotation_ = glm::normalize(toParent * q);
    ++localVersion_;
    MarkWorldStale();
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
    // A target at this very position gives no direction, so the rotation is left as it is.
    if (glm::length(dir) > 1e-6f) SetRotation(math::LookRotation(dir, worldUp));
}

void Transform::DetachFromParent()
{
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    NoteHierarchyChange();
    MarkWorldStale();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays)
{
    if (newParent == parent_) return;
    if (newParent && (newParent == this || newParent->IsChildOf(*this))) return;  // would make a cycle
    // The world pose and active state are read before detaching, while the old parent chain still
    // defines them.
    Vec3 p = position();
    Quat q = rotation();
    Vec3 s = lossyScale();
    bool wasActive = owner_->activeInHierarchy();
    DetachFromParent();
    parent_ = newParent;
    NoteHierarchyChange();
    if (parent_) parent_->children_.push_back(this);
    // DetachFromParent returns early for a former root, so this call is what marks such a
    // transform stale under its new parent.
    MarkWorldStale();
    if (worldPositionStays) {
        SetPosition(p);
        SetRotation(q);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.f);
        // A world scale of 3 under a parent of scale 2 becomes a local 1.5. The floor keeps a zero
        // parent scale from dividing by zero.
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
    // The walk starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

}  // namespace wl
