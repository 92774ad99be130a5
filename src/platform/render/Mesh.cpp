/*
 * Keeps a mesh's vertices and indices on the CPU and sends them to GL the first time it is drawn.
 * Edits only set a flag, and the next BindForDraw uploads everything again. During that upload a
 * large, wide mesh may have its triangles regrouped into square ground cells, each recorded as a
 * section with its own bounds. The regrouped order goes to the GPU only; indices stays as the
 * caller left it.
 */
#include "platform/render/Mesh.h"

#include "platform/render/Gl.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace wl {

using namespace gl;

Mesh::Mesh(std::vector<Vertex> v, std::vector<uint32_t> i, std::string meshName)
    : name(std::move(meshName)), vertices(std::move(v)), indices(std::move(i))
{
    RecalculateBounds();
}

void Mesh::RecalculateBounds()
{
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    // Both corners start on a real vertex, so the box doesn't take in the origin by accident.
    bounds_.min = bounds_.max = vertices.front().position;
    for (const Vertex& v : vertices) {
        bounds_.min = glm::min(bounds_.min, v.position);
        bounds_.max = glm::max(bounds_.max, v.position);
    }
}

void Mesh::RecalculateNormals()
{
    for (Vertex& v : vertices) v.normal = Vec3(0.f);
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        Vertex& a = vertices[indices[t]];
        Vertex& b = vertices[indices[t + 1]];
        Vertex& c = vertices[indices[t + 2]];
        // The cross product is left unnormalised: its length is twice the triangle's area, so
        // larger triangles pull harder on the normals they share.
        const Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        a.normal += n;
        b.normal += n;
        c.normal += n;
    }
    for (Vertex& v : vertices) v.normal = math::Normalized(v.normal);
    dirty_ = true;
}

void Mesh::MarkChanged()
{
    RecalculateBounds();
    // Set once a mesh is changed after its first upload, and kept from then on. Such a mesh is no
    // longer cut into sections, which spares it the sorting on each change.
    changing_ = changing_ || sent_;
    dirty_ = true;
}

namespace {

// Interleaves the bits of x and z, so cells near each other on the ground sit
// near each other in the order (sections in view tend to follow one another).
uint64_t Morton(uint32_t x, uint32_t z)
{
    // The bits of x take the even places and those of z the odd ones: x = 3 and z = 1 give 5 + 2 =
    // 7.
    uint64_t code = 0;
    for (int bit = 0; bit < 32; ++bit)
        code |= (static_cast<uint64_t>((x >> bit) & 1u) << (2 * bit)) | (static_cast<uint64_t>((z >> bit) & 1u) << (2 * bit + 1));
    return code;
}

MeshSection SectionAround(uint32_t first, uint32_t count, Vec3 lo, Vec3 hi)
{
    // The sphere surrounds the box from lo to hi, so its radius is half the box's diagonal.
    return {first, count, (lo + hi) * 0.5f, glm::length(hi - lo) * 0.5f, hi.y};
}

}  // namespace

bool Mesh::CutIntoSections(std::vector<uint32_t>& ordered)
{
    sections_.clear();
    const size_t triangles = triangleCount();
    const Vec3 extent = bounds_.size();
    // Sections stay empty on this path; BindForDraw then makes a single one for the whole mesh.
    if (triangles < kSectionMinTriangles || std::max(extent.x, extent.z) <= 2.f * kSectionSize) return false;
    // Each triangle goes to the cell its centre lies in.
    std::vector<std::pair<uint64_t, uint32_t>> cellOf(triangles);
    for (size_t t = 0; t < triangles; ++t) {
        const Vec3 c = (vertices[indices[3 * t]].position + vertices[indices[3 * t + 1]].position +
                        vertices[indices[3 * t + 2]].position) / 3.f;
        // Cells count from the low edge of the bounds, so 2.5 section sizes in is cell 2. The max
        // keeps a slightly negative result from being converted to an unsigned number.
        const auto cell = [&](float v, float lo) {
            return static_cast<uint32_t>(std::max(0.f, std::floor((v - lo) / kSectionSize)));
        };
        cellOf[t] = {Morton(cell(c.x, bounds_.min.x), cell(c.z, bounds_.min.z)), static_cast<uint32_t>(t)};
    }
    // Brings each cell's triangles together; being stable, it keeps their original order within a
    // cell.
    std::stable_sort(cellOf.begin(), cellOf.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    ordered.clear();
    ordered.reserve(indices.size());
    for (size_t i = 0; i < cellOf.size();) {
        const size_t start = i;
        Vec3 lo(INFINITY), hi(-INFINITY);
        // Runs to the end of one cell and moves the outer loop's i along. Codes 4, 4, 4, 9 give
        // one section of 9 indices from 0 and one of 3 from 9. Bounds come from whole triangles,
        // so they may reach past the cell's edges.
        for (; i < cellOf.size() && cellOf[i].first == cellOf[start].first; ++i)
            for (int k = 0; k < 3; ++k) {
                const uint32_t v = indices[3 * cellOf[i].second + k];
                ordered.push_back(v);
                lo = glm::min(lo, vertices[v].position);
                hi = glm::max(hi, vertices[v].position);
            }
        sections_.push_back(SectionAround(static_cast<uint32_t>(3 * start), static_cast<uint32_t>(3 * (i - start)), lo, hi));
    }
    return true;
}

bool Mesh::BindForDraw(bool opaque)
{
    if (!ContextAlive() || indices.empty() || vertices.empty()) return false;
    // An id of 0 means either a first draw or a lost context. All three objects belong to the same
    // context, so they are made again together.
    if (!vao_.id()) {
        vao_.Create();
        vbo_.Create();
        ibo_.Create();
        glBindVertexArray(vao_.id());
        // glVertexAttribPointer records the buffer bound at that moment, and the vertex array also
        // remembers the index buffer, so both are bound before the attributes are set up.
        glBindBuffer(GL_ARRAY_BUFFER, vbo_.id());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_.id());
        const GLsizei stride = sizeof(Vertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
        // The new buffers are empty, so the upload below must run even if the data hasn't changed.
        dirty_ = true;
    } else {
        glBindVertexArray(vao_.id());
    }
    if (dirty_) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo_.id());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                     GL_DYNAMIC_DRAW);
        std::vector<uint32_t> ordered;
        // Cutting reorders triangles, which would alter how blended ones layer, so only opaque
        // meshes are cut.
        const bool cut = opaque && !changing_ && CutIntoSections(ordered);
        if (!cut) sections_.assign(1, SectionAround(0, static_cast<uint32_t>(indices.size()), bounds_.min, bounds_.max));
        sent_ = true;
        const std::vector<uint32_t>& gpuIndices = cut ? ordered : indices;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_.id());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(gpuIndices.size() * sizeof(uint32_t)),
                     gpuIndices.data(), GL_DYNAMIC_DRAW);
        dirty_ = false;
    }
    return true;
}

}  // namespace wl
