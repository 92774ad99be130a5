/*
 * Builds a Bullet sphere with its volume and inertia; both setters report the change through
 * ShapeChanged.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/physics/BuiltShape.h"
#include "platform/physics/BulletConvert.h"

namespace wl {

void SphereCollider::SetCenter(Vec3 value)
{
    center_ = value;
    ShapeChanged();
}

void SphereCollider::SetRadius(float value)
{
    radius_ = std::fabs(value);
    ShapeChanged();
}

std::unique_ptr<BuiltShape> SphereCollider::BuildShape(Vec3 scale, bool) const
{
    const Vec3 s = glm::abs(scale);
    // The 1 mm floor keeps a zero radius or scale from collapsing the sphere. Radius 0.5 at scale
    // (1, -3, 2) gives 1.5.
    const float r = std::max(radius_ * std::max({s.x, s.y, s.z}), 1e-3f);
    auto built = std::make_unique<BuiltShape>();
    built->shape = std::make_unique<btSphereShape>(r);
    built->offset = center_ * scale;
    built->centroid = built->offset;
    built->volume = 4.f / 3.f * math::Pi * r * r * r;
    built->inertiaPerKg = Vec3(0.4f * r * r);
    return built;
}

}  // namespace wl
