#pragma once
#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

#include <memory>
#include <string>
#include <vector>

namespace wl {

// Accumulates triangles for a Mesh. Every shape goes through the current
// transform (SetTransform) and takes the current vertex colour (color). Faces are
// added front side out: quads are given clockwise as seen from outside.
class MeshBuilder {
    using Mat3 = glm::mat3;

public:
    Vec4 color{1.f};

    void SetTransform(const Mat4& m) { transform_ = m; normalTransform_ = glm::transpose(glm::inverse(Mat3(m))); }
    const Mat4& transform() const { return transform_; }

    uint32_t AddVertex(Vec3 position, Vec3 normal, Vec2 uv);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c) { indices_.insert(indices_.end(), {a, b, c}); }

    // A flat triangle / quad (a, b, c[, d] clockwise seen from the front).
    void AddFlatTriangle(Vec3 a, Vec3 b, Vec3 c, Vec2 ua = {0, 0}, Vec2 ub = {0, 1}, Vec2 uc = {1, 1});
    void AddFlatQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 ua = {0, 0}, Vec2 ub = {0, 1}, Vec2 uc = {1, 1},
                     Vec2 ud = {1, 0});
    // A flat polygon, convex, fanned from its first point, facing away from `inside`.
    void AddConvexPolygon(const std::vector<Vec3>& points, Vec3 inside);
    // Flat faces turned to face away from an interior point (for convex pieces).
    void AddOutwardTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 inside);
    void AddOutwardQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside);

    // Axis-aligned (in the current transform) box; uv in metres of each face.
    void AddBox(Vec3 centre, Vec3 size);
    // Box with its edges and corners bevelled by `chamfer` metres.
    void AddChamferBox(Vec3 centre, Vec3 size, float chamfer);
    // Surface of revolution about the axis from `base` along `axis`: profile points
    // are (radius, distance along the axis); smooth around, faceted along. Set
    // smoothProfile for a rounded profile (tyres). A zero radius closes the end.
    void AddLathe(Vec3 base, Vec3 axis, const std::vector<Vec2>& profile, int segments, bool smoothProfile = false,
                  float startAngleDeg = 0.f);
    // Cylinder with caps.
    void AddCylinder(Vec3 base, Vec3 axis, float radius, float height, int segments);
    void AddSphere(Vec3 centre, float radius, int segments = 16, int rings = 10);
    // Wedge: a box whose top slopes from full height at +Z down to 0 at -Z.
    void AddWedge(Vec3 centre, Vec3 size);

    // Copies another builder's triangles through the current transform.
    void Append(const MeshBuilder& other);

    bool empty() const { return indices_.empty(); }
    std::shared_ptr<Mesh> Build(std::string name = {}) const;
    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }

private:
    Vec3 Point(Vec3 local) const { return Vec3(transform_ * Vec4(local, 1.f)); }
    Vec3 Normal(Vec3 local) const { return math::Normalized(normalTransform_ * local); }

    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    Mat4 transform_{1.f};
    Mat3 normalTransform_{1.f};
};

// A rotation and translation as a matrix, for SetTransform.
Mat4 Pose(Vec3 position, Quat rotation = Quat(1.f, 0.f, 0.f, 0.f));

}  // namespace wl
