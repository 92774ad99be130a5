#pragma once
#include "platform/physics/Collider.h"

namespace wl {

// A capsule: a cylinder with hemispherical ends along one of the object's axes.
class CapsuleCollider : public Collider {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };

    Vec3 center() const { return center_; }  // m, in the object's frame
    void SetCenter(Vec3 value);
    float radius() const { return radius_; } // m
    void SetRadius(float value);
    float height() const { return height_; } // m, end to end including both caps
    void SetHeight(float value);
    Axis direction() const { return direction_; }
    void SetDirection(Axis value);

    std::unique_ptr<BuiltShape> BuildShape(Vec3 scale, bool forDynamicBody) const override;

private:
    Vec3 center_{0.f};
    float radius_ = 0.5f;
    float height_ = 2.f;
    Axis direction_ = Axis::Y;
};

}  // namespace wl
