#pragma once
#include "platform/core/Math.h"
#include "platform/render/GlObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wl {

struct Vertex {
    Vec3 position{0.f};
    Vec3 normal{0.f, 1.f, 0.f};
    Vec2 uv{0.f};
    Vec4 color{1.f};  // multiplies the material colour; white leaves it as is
};

struct Bounds {
    Vec3 min{0.f};
    Vec3 max{0.f};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
};

// A part of a mesh's triangles that is culled on its own: a big mesh (a road,
// merged scenery) is cut into boxes of the ground, so what is out of view of a
// camera or a shadow map is skipped.
struct MeshSection {
    uint32_t firstIndex = 0;  // into the GPU copy's indices, which group each section's triangles
    uint32_t indexCount = 0;
    Vec3 centre{0.f};         // a sphere round the section's triangles, in the mesh's space
    float radius = 0.f;
    float top = 0.f;  // the highest point of its triangles (y, in the mesh's space)
};

// Triangles (three indices each) over a vertex list, drawn with one material.
// Front faces wind clockwise seen from outside, so the cross product
// (b - a) x (c - a) points out of the surface. Uploaded to the GPU on first draw
// and again after MarkChanged; without a GL context it is plain data.
class Mesh {
public:
    Mesh() = default;
    Mesh(std::vector<Vertex> vertices, std::vector<uint32_t> indices, std::string meshName = {});
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::string name;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;

    size_t triangleCount() const { return indices.size() / 3; }
    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    // Smooth normals from the triangles (shared vertices average their faces).
    void RecalculateNormals();
    // Call after editing vertices or indices: bounds are recomputed and the GPU
    // copy is sent again on next draw.
    void MarkChanged();

    // Renderer side: binds the vertex array (uploading first if needed) and
    // returns false when there is nothing to draw or no context. `opaque`: the
    // caller draws it where the triangles' order doesn't matter, so a big mesh sent
    // for the first time may be cut into sections; a mesh that changes after it
    // was sent keeps its order.
    bool BindForDraw(bool opaque = false);
    // Renderer side, after BindForDraw: the sections of the GPU copy, in index
    // order (one for a mesh not cut).
    const std::vector<MeshSection>& sections() const { return sections_; }

    // Meshes with at least this many triangles spreading over more than two
    // sections' width on the ground are cut into square sections of this size.
    static constexpr size_t kSectionMinTriangles = 1024;
    static constexpr float kSectionSize = 32.f;  // m

private:
    // Fills `ordered` with the indices grouped by section and returns true, or
    // returns false for a mesh drawn whole.
    bool CutIntoSections(std::vector<uint32_t>& ordered);

    Bounds bounds_;
    std::vector<MeshSection> sections_;
    bool dirty_ = true;
    bool sent_ = false;      // sent to a GPU at least once
    bool changing_ = false;  // changed after it was sent: rebuilt as it goes (particles, trails)
    GlObject vao_{GlObject::Kind::VertexArray};
    GlObject vbo_{GlObject::Kind::Buffer};
    GlObject ibo_{GlObject::Kind::Buffer};
};

}  // namespace wl
