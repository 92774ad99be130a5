#pragma once
#include "platform/render/mesh/MeshBuilder.h"

#include <memory>

namespace wl {

// Ready-made meshes centred on the origin (sizes in m), in the given vertex colour.
class Shapes {
public:
    static std::shared_ptr<Mesh> Box(Vec3 size, Vec4 color = Vec4(1.f));
    static std::shared_ptr<Mesh> ChamferBox(Vec3 size, float chamfer, Vec4 color = Vec4(1.f));
    // Upright (along +Y), base at y = 0.
    static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 24, Vec4 color = Vec4(1.f));
    static std::shared_ptr<Mesh> Sphere(float radius, int segments = 20, int rings = 12, Vec4 color = Vec4(1.f));
    // Flat ground facing up, `cells` quads a side; uv runs 0..uvTiles across.
    static std::shared_ptr<Mesh> Plane(float width, float depth, int cells = 1, float uvTiles = 1.f,
                                       Vec4 color = Vec4(1.f));
    // A jump ramp: full height at +Z, down to the ground at -Z; base at y = 0.
    static std::shared_ptr<Mesh> Ramp(float width, float length, float height, Vec4 color = Vec4(1.f));
};

}  // namespace wl
