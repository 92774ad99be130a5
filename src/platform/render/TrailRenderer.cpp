/*
 * Records where the object has been and turns those points into a flat ribbon mesh. LateUpdate
 * drops expired points, adds a new one when due and marks the mesh stale; mesh() rebuilds it only
 * when someone asks. Points stay in order of birth, oldest in front, and startsStrip marks the
 * places where the ribbon is cut.
 */
#include "platform/render/TrailRenderer.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace wl {

void TrailRenderer::Clear()
{
    points_.clear();
    wasEmitting_ = false;
    changedAt_ = Time::time();
    meshStale_ = true;
}

const std::shared_ptr<Mesh>& TrailRenderer::mesh() const
{
    if (meshStale_) {
        meshStale_ = false;
        RebuildMesh(changedAt_);
    }
    return mesh_;
}

void TrailRenderer::Start() { mesh_->name = name() + " trail"; }

void TrailRenderer::AddPoint(Vec3 position, Vec3 normal, double now)
{
    // Cut from the point before when emitting has just begun again, or when there is none before.
    points_.push_back({position, normal, now, !wasEmitting_ || points_.empty()});
    while (points_.size() > maxPoints) {
        points_.pop_front();
        // The new front has lost its predecessor, so it must open its strip.
        points_.front().startsStrip = true;
    }
}

void TrailRenderer::LateUpdate()
{
    const double now = Time::time();
    // The oldest point is in front, so the loop can stop at the first one still young enough.
    while (!points_.empty() && now - points_.front().born > time) {
        points_.pop_front();
        if (!points_.empty()) points_.front().startsStrip = true;
    }
    if (emitting) {
        const Vec3 n = math::Normalized(glm::length(surfaceNormal) > 0.f ? surfaceNormal : transform().up());
        const Vec3 p = transform().position();
        // The first point after a pause, or after all have expired, is added without the distance
        // test.
        if (!wasEmitting_ || points_.empty() || glm::distance(points_.back().position, p) >= minVertexDistance)
            AddPoint(p, n, now);
    }
    wasEmitting_ = emitting;
    // Even without a new point the others have aged, so the fade needs a new mesh.
    changedAt_ = now;
    meshStale_ = true;
}

void TrailRenderer::RebuildMesh(double now) const
{
    Mesh& m = *mesh_;
    m.vertices.clear();
    m.indices.clear();
    const size_t count = points_.size();
    for (size_t i = 0; i < count; ++i) {
        const Point& p = points_[i];
        const bool hasNext = i + 1 < count && !points_[i + 1].startsStrip;
        const bool hasPrev = !p.startsStrip && i > 0;
        if (!hasNext && !hasPrev) continue;  // a lone point draws nothing
        Vec3 dir = hasNext ? points_[i + 1].position - p.position : p.position - points_[i - 1].position;
        // Inside a strip the direction runs from the previous point to the next, which smooths the
        // corners.
        if (hasNext && hasPrev) dir = points_[i + 1].position - points_[i - 1].position;
        Vec3 side = math::Normalized(glm::cross(p.normal, dir));
        // When dir is zero or parallel to the normal, the cross product gives no side to use.
        if (glm::length(side) < 0.5f) side = math::Right;
        // 0 when new, 1 at the end of its life: with time 8, a point 2 s old has age 0.25, and the
        // default alpha has gone from 0.8 to 0.6. The lower limit avoids dividing by zero.
        const float age = math::Clamp01(static_cast<float>((now - p.born) / std::max(time, 1e-3f)));
        const float halfWidth = 0.5f * math::Lerp(startWidth, endWidth, age);
        const Vec4 color = glm::mix(startColor, endColor, age);
        const Vec3 centre = p.position + p.normal * heightOffset;
        const uint32_t base = static_cast<uint32_t>(m.vertices.size());
        const float v = static_cast<float>(i) * 0.5f;
        m.vertices.push_back({centre - side * halfWidth, p.normal, Vec2(0.f, v), color});
        m.vertices.push_back({centre + side * halfWidth, p.normal, Vec2(1.f, v), color});
        // With hasPrev set, the previous point had a next one and so wasn't skipped; its pair is
        // the last one pushed before this.
        if (hasPrev && base >= 2) {
            // Quad between the previous pair (base-2, base-1) and this one.
            const uint32_t l0 = base - 2, r0 = base - 1, l1 = base, r1 = base + 1;
            m.indices.insert(m.indices.end(), {l0, l1, r1, l0, r1, r0});
        }
    }
    m.MarkChanged();
}

}  // namespace wl
