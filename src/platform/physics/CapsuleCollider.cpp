/*
 * Builds a Bullet capsule along the chosen axis from radius, end-to-end height and object scale,
 * with the volume and inertia a body needs. The setters drop the sign of lengths and mark the
 * shape for rebuilding.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/physics/BuiltShape.h"
#include "platform/physics/BulletConvert.h"

namespace wl {

void CapsuleCollider::SetCenter(Vec3 value)
{
    center_ = value;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float value)
{
    radius_ = std::fabs(value);
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float value)
{
    height_ = std::fabs(value);
    ShapeChanged();
}

void CapsuleCollider::SetDirection(Axis value)
{
    direction_ = value;
    ShapeChanged();
}

std::unique_ptr<BuiltShape> CapsuleCollider::BuildShape(Vec3 scale, bool) const
{
    const Vec3 s = glm::abs(scale);
    const int axis = static_cast<int>(direction_);
    // The cross-section has to stay round, so the larger of the two scales across the axis applies
    // to the radius.
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    const float r = std::max(radius_ * across, 1e-3f);
    // The height must hold both caps: radius 0.5 and height 2 along Y at scale (3, 1, 1) give r
    // 1.5, h 3 and cylinder 0, a sphere.
    const float h = std::max(height_ * s[axis], 2.f * r);
    const float cylinder = h - 2.f * r;

    auto built = std::make_unique<BuiltShape>();
    switch (direction_) {
    case Axis::X: built->shape = std::make_unique<btCapsuleShapeX>(r, cylinder); break;
    case Axis::Y: built->shape = std::make_unique<btCapsuleShape>(r, cylinder); break;
    case Axis::Z: built->shape = std::make_unique<btCapsuleShapeZ>(r, cylinder); break;
    }
    built->offset = center_ * scale;
    built->centroid = built->offset;
    built->volume = math::Pi * r * r * cylinder + 4.f / 3.f * math::Pi * r * r * r;
    // Moments of a solid cylinder of the full height: close enough for a capsule.
    Vec3 inertia(((3.f * r * r) + h * h) / 12.f);
    inertia[axis] = 0.5f * r * r;
    built->inertiaPerKg = inertia;
    return built;
}

}  // namespace wl
