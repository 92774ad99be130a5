/*
 * Wraps single MeshBuilder shapes as finished meshes: each function fills a fresh builder, with
 * the colour set before any vertex is added, and returns what it builds. Plane is the exception,
 * writing its grid of vertices and triangles directly.
 */
#include "platform/render/mesh/Shapes.h"

namespace wl {

std::shared_ptr<Mesh> Shapes::Box(Vec3 size, Vec4 color)
{
    MeshBuilder b;
    b.color = color;
    b.AddBox(Vec3(0.f), size);
    return b.Build("Box");
}

std::shared_ptr<Mesh> Shapes::ChamferBox(Vec3 size, float chamfer, Vec4 color)
{
    MeshBuilder b;
    b.color = color;
    b.AddChamferBox(Vec3(0.f), size, chamfer);
    return b.Build("ChamferBox");
}

std::shared_ptr<Mesh> Shapes::Cylinder(float radius, float height, int segments, Vec4 color)
{
    MeshBuilder b;
    b.color = color;
    b.AddCylinder(Vec3(0.f), math::Up, radius, height, segments);
    return b.Build("Cylinder");
}

std::shared_ptr<Mesh> Shapes::Sphere(float radius, int segments, int rings, Vec4 color)
{
    MeshBuilder b;
    b.color = color;
    b.AddSphere(Vec3(0.f), radius, segments, rings);
    return b.Build("Sphere");
}

std::shared_ptr<Mesh> Shapes::Plane(float width, float depth, int cells, float uvTiles, Vec4 color)
{
    MeshBuilder b;
    b.color = color;
    // At least one cell, since the count divides the grid coordinates below.
    cells = std::max(cells, 1);
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            const float fx = static_cast<float>(x) / cells, fz = static_cast<float>(z) / cells;
            b.AddVertex(Vec3((fx - 0.5f) * width, 0.f, (fz - 0.5f) * depth), math::Up, Vec2(fx, fz) * uvTiles);
        }
    // Neighbouring cells share vertices, as every normal points up. With 2 cells a row holds 3
    // vertices, so the cell at x = 1, z = 0 uses 1, 4, 5 and 2.
    const uint32_t row = static_cast<uint32_t>(cells + 1);
    for (uint32_t z = 0; z < static_cast<uint32_t>(cells); ++z)
        for (uint32_t x = 0; x < static_cast<uint32_t>(cells); ++x) {
            const uint32_t a = z * row + x, b0 = (z + 1) * row + x, c = b0 + 1, d = a + 1;
            b.AddTriangle(a, b0, c);
            b.AddTriangle(a, c, d);
        }
    return b.Build("Plane");
}

std::shared_ptr<Mesh> Shapes::Ramp(float width, float length, float height, Vec4 color)
{
    MeshBuilder b;
    b.color = color;
    // The wedge is built around its centre, so raising it by half the height puts its base on y =
    // 0.
    b.AddWedge(Vec3(0.f, height * 0.5f, 0.f), Vec3(width, height, length));
    return b.Build("Ramp");
}

}  // namespace wl
