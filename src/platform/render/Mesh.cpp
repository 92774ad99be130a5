#include "platform/render/Mesh.h"

#include "platform/render/Gl.h"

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
    dirty_ = true;
}

bool Mesh::BindForDraw()
{
    if (!ContextAlive() || indices.empty() || vertices.empty()) return false;
    if (!vao_.id()) {
        vao_.Create();
        vbo_.Create();
        ibo_.Create();
        glBindVertexArray(vao_.id());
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
        dirty_ = true;
    } else {
        glBindVertexArray(vao_.id());
    }
    if (dirty_) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo_.id());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                     GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_.id());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_DYNAMIC_DRAW);
        dirty_ = false;
    }
    return true;
}

}  // namespace wl
