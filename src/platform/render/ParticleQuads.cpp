// Particle effects as one mesh of quads facing the camera.
#include "platform/core/Transform.h"
#include "platform/render/ParticleRenderer.h"
#include "platform/render/RenderPasses.h"

#include <algorithm>
#include <cmath>

namespace wl::render {

// Rebuilds `m` from scratch with four vertices and two triangles per particle, in world space.
// With no particles it returns with empty lists and without MarkChanged, so the caller must check
// the indices before drawing.
void BuildParticleQuads(const std::vector<ParticleRenderer*>& group, const View& view, Mesh& m)
{
    m.vertices.clear();
    m.indices.clear();
    struct Item {
        float depth;  // along the view
        const Billboard* billboard;
        size_t owner;
    };
    std::vector<std::pair<const ParticleRenderer*, Mat4>> owners;
    std::vector<Item> items;
    bool sort = false;
    for (const ParticleRenderer* pr : group) {
        const Mat4 toWorld = pr->worldSpace ? Mat4(1.f) : pr->transform().localToWorldMatrix();
        owners.push_back({pr, toWorld});
        // One effect that wants sorting makes the whole group sort, since all its particles share
        // one index list.
        sort = sort || pr->sortByDistance;
        for (const Billboard& b : pr->particles) {
            const Vec3 w = Vec3(toWorld * Vec4(b.position, 1.f));
            // The owner is kept as an index because `owners` may still move as it grows. The
            // billboard pointers need the particle lists to stay unchanged until the end.
            items.push_back({glm::dot(w - view.position, view.forward), &b, owners.size() - 1});
        }
    }
    if (items.empty()) return;
    if (sort) std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
    for (const Item& item : items) {
        const Billboard* b = item.billboard;
        const ParticleRenderer& pr = *owners[item.owner].first;
        const Mat4& toWorld = owners[item.owner].second;
        const Vec3 centre = Vec3(toWorld * Vec4(b->position, 1.f));
        const float h = b->size * 0.5f;
        Vec3 right = view.right, up = view.up;
        if (pr.renderMode == ParticleRenderMode::HorizontalBillboard) {
            right = math::Right;
            up = math::Forward;
        }
        // Turns both axes within their plane: at 90 degrees right becomes up, and up becomes minus
        // right.
        if (b->rotation != 0.f) {
            const float a = glm::radians(b->rotation), c = std::cos(a), s = std::sin(a);
            const Vec3 r2 = right * c + up * s, u2 = up * c - right * s;
            right = r2;
            up = u2;
        }
        Vec3 halfRight = right * h, halfUp = up * h;
        if (pr.renderMode == ParticleRenderMode::StretchedBillboard) {
            // A w of 0 applies the object's rotation and scale but not its position.
            const Vec3 vel = Vec3(toWorld * Vec4(b->velocity, 0.f));
            const float speed = glm::length(vel);
            if (speed > 1e-4f) {
                const Vec3 axis = vel / speed;
                Vec3 side = math::Normalized(glm::cross(axis, centre - view.position));
                // Seen end on, the motion and the line of sight are parallel and their cross
                // product gives no usable side.
                if (glm::length(side) < 0.5f) side = view.right;
                // A size of 0.1 at 20 m/s with scales 1 and 0.04 gives 0.1 + 0.8 = 0.9 m.
                const float len = b->size * pr.lengthScale + speed * pr.velocityScale;
                halfUp = axis * (len * 0.5f);
                halfRight = side * h;
            }
        }
        const uint32_t base = static_cast<uint32_t>(m.vertices.size());
        const Vec3 n = -view.forward;
        m.vertices.push_back({centre - halfRight - halfUp, n, Vec2(0, 0), b->color});
        m.vertices.push_back({centre - halfRight + halfUp, n, Vec2(0, 1), b->color});
        m.vertices.push_back({centre + halfRight + halfUp, n, Vec2(1, 1), b->color});
        m.vertices.push_back({centre + halfRight - halfUp, n, Vec2(1, 0), b->color});
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    m.MarkChanged();
}

}  // namespace wl::render
