/*
 * Turns a box's centre and edge lengths into a Bullet box shape with the volume and inertia a body
 * needs; each setter stores its value and marks the shape for rebuilding.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/physics/BuiltShape.h"
#include "platform/physics/BulletConvert.h"

namespace wl {

void BoxCollider::SetCenter(Vec3 value)
{
    center_ = value;
    ShapeChanged();
}

void BoxCollider::SetSize(Vec3 value)
{
    size_ = glm::abs(value);
    ShapeChanged();
}

std::unique_ptr<BuiltShape> BoxCollider::BuildShape(Vec3 scale, bool) const
{
    // Bullet takes half extents: size 2 at scale -3 gives 3. A flat side is raised to 1 mm, so no
    // extent is zero.
    const Vec3 half = glm::max(glm::abs(size_ * scale) * 0.5f, Vec3(1e-3f));
    auto built = std::make_unique<BuiltShape>();
    auto box = std::make_unique<btBoxShape>(bt::ToBt(half));
    // Bullet keeps the margin inside the box; thin boxes need a thinner one.
    box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
    built->shape = std::move(box);
    built->offset = center_ * scale;
    built->centroid = built->offset;
    built->volume = 8.f * half.x * half.y * half.z;
    const Vec3 h2 = half * half;
    built->inertiaPerKg = Vec3(h2.y + h2.z, h2.x + h2.z, h2.x + h2.y) / 3.f;
    return built;
}

}  // namespace wl
