#include "platform/physics/TriangleGrid.h"

#include <algorithm>
#include <cmath>

namespace wl {

namespace {

constexpr float kSmallestCell = 0.5f;   // m
constexpr float kLargestCell = 64.f;    // m
constexpr int64_t kMostCells = 1 << 18;  // a sparse, spread-out mesh gets larger cells instead
constexpr float kPad = 1e-3f;           // m added around every triangle, so touching counts

}  // namespace

TriangleGrid::TriangleGrid(const float* vertices, const int* indices, int triangleCount)
    : count_(std::max(triangleCount, 0))
{
    if (count_ == 0) return;
    const size_t n = static_cast<size_t>(count_);
    triangles_.resize(n);
    std::vector<btVector3> lows(n), highs(n);
    btVector3 gridLo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), gridHi = -gridLo;
    double extent = 0.0;
    for (size_t t = 0; t < n; ++t) {
        btVector3 a(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), b = -a;
        for (size_t k = 0; k < 3; ++k) {
            const float* v = vertices + 3 * static_cast<size_t>(indices[3 * t + k]);
            triangles_[t].corners[k] = btVector3(v[0], v[1], v[2]);
            a.setMin(triangles_[t].corners[k]);
            b.setMax(triangles_[t].corners[k]);
        }
        // As Bullet's triangle ray test works them out, so both answer alike.
        Triangle& tri = triangles_[t];
        tri.normal = (tri.corners[1] - tri.corners[0]).cross(tri.corners[2] - tri.corners[0]);
        tri.offset = tri.corners[0].dot(tri.normal);
        tri.unitNormal = tri.normal.length2() > 0.f ? tri.normal.normalized() : btVector3(0, 0, 0);
        tri.edgeTolerance = tri.normal.length2() * -0.0001f;
        lows[t] = a - btVector3(kPad, kPad, kPad);
        highs[t] = b + btVector3(kPad, kPad, kPad);
        gridLo.setMin(lows[t]);
        gridHi.setMax(highs[t]);
        extent += std::max(b.x() - a.x(), b.z() - a.z());
    }
    // Cells half the size of a triangle: each triangle lands in a handful of cells and
    // a point finds few more triangles than the ones whose bounds hold it.
    const float width = gridHi.x() - gridLo.x(), depth = gridHi.z() - gridLo.z();
    cell_ = std::clamp(0.5f * static_cast<float>(extent / static_cast<double>(n)), kSmallestCell, kLargestCell);
    while (static_cast<int64_t>(std::ceil(width / cell_)) * static_cast<int64_t>(std::ceil(depth / cell_)) > kMostCells)
        cell_ *= 2.f;
    originX_ = gridLo.x();
    originZ_ = gridLo.z();
    perCell_ = 1.f / cell_;
    // Room up to and including the far edge, however the multiplication rounds there.
    columns_ = static_cast<int>(width * perCell_) + 1;
    rows_ = static_cast<int>(depth * perCell_) + 1;

    // Two passes: count each cell's triangles, then place them.
    const size_t cells = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
    cellStart_.assign(cells + 1, 0);
    auto eachCell = [&](size_t t, auto&& f) {
        int c0, c1, r0, r1;
        CellRange(lows[t], highs[t], c0, c1, r0, r1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) f(static_cast<size_t>(r) * static_cast<size_t>(columns_) + static_cast<size_t>(c));
    };
    for (size_t t = 0; t < n; ++t) eachCell(t, [&](size_t cell) { ++cellStart_[cell + 1]; });
    for (size_t i = 0; i < cells; ++i) cellStart_[i + 1] += cellStart_[i];
    members_.resize(cellStart_[cells]);
    std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (size_t t = 0; t < n; ++t) {
        const Member m{{lows[t].x(), lows[t].y(), lows[t].z()}, {highs[t].x(), highs[t].y(), highs[t].z()},
                       static_cast<uint32_t>(t)};
        eachCell(t, [&](size_t cell) { members_[fill[cell]++] = m; });
    }
}

bool TriangleGrid::CellRange(const btVector3& lo, const btVector3& hi, int& c0, int& c1, int& r0, int& r1) const
{
    // Triangles and queries go through the same rounding, so a query finds every
    // triangle whose bounds it meets.
    const float x0 = (lo.x() - originX_) * perCell_, x1 = (hi.x() - originX_) * perCell_;
    const float z0 = (lo.z() - originZ_) * perCell_, z1 = (hi.z() - originZ_) * perCell_;
    if (!(x1 >= 0.f && z1 >= 0.f && x0 < static_cast<float>(columns_) && z0 < static_cast<float>(rows_)))
        return false;  // outside the grid (or not a number)
    // Clamped as floats first, so a huge box cannot overflow the conversion; from 0 up,
    // truncating is rounding down.
    c0 = static_cast<int>(std::max(0.f, x0));
    c1 = static_cast<int>(std::min(static_cast<float>(columns_ - 1), x1));
    r0 = static_cast<int>(std::max(0.f, z0));
    r1 = static_cast<int>(std::min(static_cast<float>(rows_ - 1), z1));
    return true;
}

TriangleGrid::Marks& TriangleGrid::ThreadMarks()
{
    thread_local Marks marks;
    return marks;
}

uint32_t TriangleGrid::NextStamp(Marks& marks) const
{
    if (marks.seen.size() < static_cast<size_t>(count_)) marks.seen.resize(static_cast<size_t>(count_), 0u);
    if (++marks.stamp == 0) {  // wrapped: old marks could match again
        std::fill(marks.seen.begin(), marks.seen.end(), 0u);
        marks.stamp = 1;
    }
    return marks.stamp;
}

}  // namespace wl
