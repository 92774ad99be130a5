#pragma once
#include "platform/core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wl {

class GameObject;

// Position, rotation and scale of a game object relative to its parent.
// World values come from the parent chain, cached until a pose above or here changes.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return math::EulerAngles(localRotation_); }  // degrees
    void SetLocalPosition(Vec3 p)
    {
        localPosition_ = p;
        ++localVersion_;
        MarkWorldStale();
    }
    void SetLocalRotation(Quat q)
    {
        localRotation_ = glm::normalize(q);
        ++localVersion_;
        MarkWorldStale();
    }
    void SetLocalScale(Vec3 s)
    {
        localScale_ = s;
        ++localVersion_;
        MarkWorldStale();
    }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(math::Euler(degrees)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return math::EulerAngles(rotation()); }  // degrees
    Vec3 lossyScale() const;
    void SetPosition(Vec3 worldPosition);
    void SetRotation(Quat worldRotation);
    void SetEulerAngles(Vec3 degrees) { SetRotation(math::Euler(degrees)); }
    void SetPositionAndRotation(Vec3 worldPosition, Quat worldRotation);

    Vec3 forward() const { return rotation() * math::Forward; }
    Vec3 right() const { return rotation() * math::Right; }
    Vec3 up() const { return rotation() * math::Up; }

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }
    Vec3 TransformVector(Vec3 local) const;

    void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(Vec3 localEulerDegrees) { SetLocalRotation(localRotation_ * math::Euler(localEulerDegrees)); }
    void RotateAround(Vec3 point, Vec3 axis, float degrees);
    void LookAt(Vec3 worldTarget, Vec3 worldUp = math::Up);

    // Hierarchy. SetParent keeps the world pose when worldPositionStays is true.
    Transform* parent() const { return parent_; }
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform& GetChild(int index) const { return *children_.at(static_cast<size_t>(index)); }
    Transform* Find(const std::string& childName) const;  // direct children only
    Transform& root();
    bool IsChildOf(const Transform& other) const;
    // Counts every change of any transform's parent, so a system can tell cheaply
    // whether some hierarchy changed since it last looked. Kept per engine context.
    static uint64_t hierarchyChanges();
    // Changes whenever the world pose may have changed since it was last read, so a
    // system that keeps a copy of it can skip the objects that stayed put.
    uint64_t poseVersion() const { return poseVersion_; }
    // Changes whenever the local pose is set, so a copy of a pose relative to an
    // ancestor can be kept while nothing in between is set.
    uint64_t localVersion() const { return localVersion_; }

private:
    static void NoteHierarchyChange();
    friend class GameObject;
    friend class Scene;
    void DetachFromParent();
    // World values are cached and recomputed on the next query after this object
    // or an ancestor moved. A stale object's descendants are all stale too.
    // While every scale from the root down is uniform, position, rotation and scale
    // compose directly and the matrix is built only when asked for; a non-uniform
    // scale can shear a child, so below one the matrix carries the pose.
    void MarkWorldStale();
    void UpdateWorld() const;
    void EnsureWorld() const
    {
        if (worldStale_) UpdateWorld();
    }

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0.f};
    Quat localRotation_{1.f, 0.f, 0.f, 0.f};
    Vec3 localScale_{1.f};

    mutable bool worldStale_ = true;
    uint64_t poseVersion_ = 0;  // bumped each time the world pose goes stale
    uint64_t localVersion_ = 0;  // bumped each time the local pose is set
    mutable bool uniformChain_ = true;  // every scale from the root down to here is uniform
    mutable bool matrixStale_ = true;   // worldMatrix_ still to be built from the pose
    mutable Mat4 worldMatrix_{1.f};
    mutable Vec3 worldPosition_{0.f};
    mutable Quat worldRotation_{1.f, 0.f, 0.f, 0.f};
    mutable Vec3 worldScale_{1.f};
};

}  // namespace wl
