#pragma once
#include "platform/render/mesh/MeshBuilder.h"

#include <memory>

namespace wl {

// Track-side props, vertex-coloured (use them with a white Standard material).
// Each stands on y = 0 and faces +Z.
class Props {
public:
    static std::shared_ptr<Mesh> TrafficCone(float height = 0.7f);
    static std::shared_ptr<Mesh> Crate(float size = 1.2f);
    static std::shared_ptr<Mesh> TyreStack(int tyres = 4, float radius = 0.36f, Vec4 band = {0.85f, 0.12f, 0.1f, 1.f});
    // A street lamp whose arm reaches over +X.
    static std::shared_ptr<Mesh> LampPost(float height = 7.f);
    // An arch over the road, `width` m between its pillars, with a chequered banner.
    static std::shared_ptr<Mesh> FinishGate(float width = 14.f, float height = 6.f);
    static std::shared_ptr<Mesh> Tree(float height = 6.f, uint32_t seed = 1);
};

}  // namespace wl
