#pragma once
// Triangles bucketed by a uniform grid over their x/z extent, so a box or a short ray
// finds the few triangles under it without walking a tree. Unchanged once built, so
// worlds on several threads can query one grid at once. Engine-internal.
#include <LinearMath/btVector3.h>

#include <cstdint>
#include <vector>

namespace wl {

class TriangleGrid {
public:
    // A triangle with what a ray test needs of its plane worked out once.
    struct Triangle {
        btVector3 corners[3];
        btVector3 normal;  // (b − a) × (c − a), not unit
        btVector3 unitNormal;
        float offset;      // a · normal
        float edgeTolerance;  // −0.0001 |normal|²: how far outside an edge still counts
    };

    // vertices: x y z per vertex; indices: three per triangle.
    TriangleGrid(const float* vertices, const int* indices, int triangleCount);

    // Calls visit(triangle, triangleIndex) once for each triangle whose bounds overlap
    // the box [lo, hi]. A box over more than mostCells cells is left alone and
    // answers false (search it otherwise).
    template <class Visit>
    bool ForEachOverlapping(const btVector3& lo, const btVector3& hi, Visit&& visit,
                            int64_t mostCells = INT64_MAX) const
    {
        if (count_ == 0) return true;
        int c0, c1, r0, r1;
        if (!CellRange(lo, hi, c0, c1, r0, r1)) return true;
        if (static_cast<int64_t>(c1 - c0 + 1) * static_cast<int64_t>(r1 - r0 + 1) > mostCells) return false;
        // Within one cell every triangle appears once; across several, a triangle that
        // spans them is reported the first time only.
        const bool oneCell = c0 == c1 && r0 == r1;
        Marks& marks = ThreadMarks();
        const uint32_t stamp = oneCell ? 0 : NextStamp(marks);
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                const size_t cell = static_cast<size_t>(r) * static_cast<size_t>(columns_) + static_cast<size_t>(c);
                for (uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
                    const Member& m = members_[k];
                    if (m.lo[0] > hi.x() || m.hi[0] < lo.x() || m.lo[1] > hi.y() || m.hi[1] < lo.y() ||
                        m.lo[2] > hi.z() || m.hi[2] < lo.z())
                        continue;
                    if (!oneCell) {
                        if (marks.seen[m.triangle] == stamp) continue;
                        marks.seen[m.triangle] = stamp;
                    }
                    visit(triangles_[m.triangle], static_cast<int>(m.triangle));
                }
            }
        }
        return true;
    }

private:
    // Which query last reported each triangle index, so one spanning several cells is
    // reported once. One set per thread for every grid: a query's stamp is new, so
    // marks left by queries of other grids never match it.
    struct Marks {
        std::vector<uint32_t> seen;
        uint32_t stamp = 0;
    };
    static Marks& ThreadMarks();

    bool CellRange(const btVector3& lo, const btVector3& hi, int& c0, int& c1, int& r0, int& r1) const;
    uint32_t NextStamp(Marks& marks) const;

    int count_ = 0;
    float originX_ = 0.f, originZ_ = 0.f;  // corner of the grid, m
    float cell_ = 1.f;                     // m
    float perCell_ = 1.f;                  // 1 / cell_
    int columns_ = 1, rows_ = 1;           // along x, along z
    std::vector<uint32_t> cellStart_;      // members_ of cell i are [cellStart_[i], cellStart_[i + 1])
    // A triangle in a cell, with its bounds at hand so a query reads one run of memory.
    struct Member {
        float lo[3], hi[3];
        uint32_t triangle;
    };
    std::vector<Member> members_;          // cell by cell
    std::vector<Triangle> triangles_;
};

}  // namespace wl
