#pragma once
#include "platform/physics/Collider.h"

namespace wl {

// A sphere; a non-uniform scale uses its largest axis.
class SphereCollider : public Collider {
public:
    Vec3 center() const { return center_; }  // m, in the object's frame
    void SetCenter(Vec3 value);
    float radius() const { return radius_; } // m
    void SetRadius(float value);

    std::unique_ptr<BuiltShape> BuildShape(Vec3 scale, bool forDynamicBody) const override;

private:
    Vec3 center_{0.f};
    float radius_ = 0.5f;
};

}  // namespace wl
