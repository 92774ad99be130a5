#pragma once
// Triangles bucketed by a uniform grid over their x/z extent, so a box or a short ray
// finds the few triangles under it without walking a tree. Engine-internal.
#include <LinearMath/btVector3.h>

#include <cstdint>
#include <vector>

namespace wl {

class TriangleGrid {
public:
    // vertices: x y z per vertex; indices: three per triangle.
    TriangleGrid(const float* vertices, const int* indices, int triangleCount);

    // How many cells the box's x/z extent covers (what a query would look through).
    int64_t CellsCovered(const btVector3& lo, const btVector3& hi) const;

    // Calls visit(corners, triangleIndex) once for each triangle whose bounds overlap
    // the box [lo, hi]; corners points at the triangle's three vertices.
    template <class Visit>
    void ForEachOverlapping(const btVector3& lo, const btVector3& hi, Visit&& visit) const
    {
        if (triangles_ == 0) return;
        int c0, c1, r0, r1;
        if (!CellRange(lo, hi, c0, c1, r0, r1)) return;
        const uint32_t stamp = NextStamp();
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                const size_t cell = static_cast<size_t>(r) * static_cast<size_t>(columns_) + static_cast<size_t>(c);
                for (uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
                    const uint32_t t = members_[k];
                    if (seen_[t] == stamp) continue;
                    seen_[t] = stamp;
                    const btVector3& a = lo_[t];
                    const btVector3& b = hi_[t];
                    if (a.x() > hi.x() || b.x() < lo.x() || a.y() > hi.y() || b.y() < lo.y() || a.z() > hi.z() ||
                        b.z() < lo.z())
                        continue;
                    visit(&corners_[3 * static_cast<size_t>(t)], static_cast<int>(t));
                }
            }
        }
    }

private:
    bool CellRange(const btVector3& lo, const btVector3& hi, int& c0, int& c1, int& r0, int& r1) const;
    uint32_t NextStamp() const;

    int triangles_ = 0;
    float originX_ = 0.f, originZ_ = 0.f;  // corner of the grid, m
    float cell_ = 1.f;                     // m
    int columns_ = 1, rows_ = 1;           // along x, along z
    std::vector<uint32_t> cellStart_;      // members_ of cell i are [cellStart_[i], cellStart_[i + 1])
    std::vector<uint32_t> members_;        // triangle indices, cell by cell
    std::vector<btVector3> corners_;       // three per triangle
    std::vector<btVector3> lo_, hi_;       // each triangle's bounds
    // Which query last reported each triangle, so one spanning several cells is reported
    // once. Queries run one at a time on the physics thread.
    mutable std::vector<uint32_t> seen_;
    mutable uint32_t stamp_ = 0;
};

}  // namespace wl
