#pragma once
#include "platform/physics/Collider.h"

namespace wl {

// A box, axis-aligned with its object.
class BoxCollider : public Collider {
public:
    Vec3 center() const { return center_; }  // m, in the object's frame
    void SetCenter(Vec3 value);
    Vec3 size() const { return size_; }      // m, full edge lengths
    void SetSize(Vec3 value);

    std::unique_ptr<BuiltShape> BuildShape(Vec3 scale, bool forDynamicBody) const override;

private:
    Vec3 center_{0.f};
    Vec3 size_{1.f};
};

}  // namespace wl
