#pragma once
#include "platform/render/mesh/CarBody.h"

#include <memory>

namespace wl {

// The interchangeable parts of a car, three designs each, fitted to a body shape
// (in the car's own coordinates, so a part object sits at the car's origin).
// Body-coloured pieces are white in the vertex colour, so they take the car's
// paint when drawn with the car's material.
class CarParts {
public:
    static constexpr int kStyles = 3;

    // 0 street: slim side skirts and a lip; 1 sport: deep skirts, splitter and
    // diffuser; 2 wide: wheel-arch flares and heavy bumpers.
    static std::shared_ptr<Mesh> BodyKit(int style, const CarBodyShape& shape);
    // 0 ducktail lip; 1 low wing; 2 tall GT wing with end plates.
    static std::shared_ptr<Mesh> Spoiler(int style, const CarBodyShape& shape);
    // A wheel centred on its axle (the X axis), outer face towards +X; turn it
    // 180 degrees about Y for the left side. 0 five-spoke; 1 multi-spoke with a
    // polished lip; 2 turbine disc.
    static std::shared_ptr<Mesh> Wheel(int style, float radius, float width);
    // The same wheel in about a quarter of the triangles (a plainer tyre and rim,
    // the same spokes), for where it is small on screen and for shadows.
    static std::shared_ptr<Mesh> WheelLod(int style, float radius, float width);
    // A flat glow card the size of the car's footprint, for a Glow material's
    // "_ShadowTex" (neon underglow); lies just above the ground.
    static std::shared_ptr<Mesh> UnderglowCard(const CarBodyShape& shape);
};

}  // namespace wl
