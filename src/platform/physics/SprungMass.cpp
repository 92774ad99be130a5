#include "platform/physics/SprungMass.h"

#include <algorithm>

namespace wl {

void ShareSprungMass(std::span<const Vec2> points, float totalMass, std::span<float> out)
{
    const size_t n = std::min(points.size(), out.size());
    if (n == 0) return;
    const float even = totalMass / static_cast<float>(n);
    // Least change from an even share that satisfies sum = M and zero moments:
    // l = even + λ0 + λ1 x + λ2 z, with (A Aᵀ) λ = (0, −even Σx, −even Σz).
    double sx = 0, sz = 0, sxx = 0, sxz = 0, szz = 0;
    for (size_t i = 0; i < n; ++i) {
        const double x = points[i].x, z = points[i].y;
        sx += x;
        sz += z;
        sxx += x * x;
        sxz += x * z;
        szz += z * z;
    }
    glm::dmat3 g(static_cast<double>(n), sx, sz, sx, sxx, sxz, sz, sxz, szz);
    const double eps = 1e-6 * (1.0 + n + sxx + szz);  // wheels in a line leave a moment free
    for (int i = 0; i < 3; ++i) g[i][i] += eps;
    const glm::dvec3 lambda = glm::inverse(g) * glm::dvec3(0.0, -even * sx, -even * sz);

    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const double l = even + lambda.x + lambda.y * points[i].x + lambda.z * points[i].y;
        out[i] = static_cast<float>(std::max(l, 0.0));
        sum += out[i];
    }
    const float scale = sum > 0 ? static_cast<float>(totalMass / sum) : 0.f;
    for (size_t i = 0; i < n; ++i) out[i] = sum > 0 ? out[i] * scale : even;
}

}  // namespace wl
