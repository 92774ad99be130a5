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
    // returns false when there is nothing to draw or no context.
    bool BindForDraw();

private:
    Bounds bounds_;
    bool dirty_ = true;
    GlObject vao_{GlObject::Kind::VertexArray};
    GlObject vbo_{GlObject::Kind::Buffer};
    GlObject ibo_{GlObject::Kind::Buffer};
};

}  // namespace wl
