#pragma once
#include "platform/render/Texture.h"

#include <cstdint>
#include <memory>

namespace wl {

// Textures made in code: paints, neon cookies, ground and particle spots.
// Sizes are in pixels (square); colours are 0..1 RGBA.
class ProceduralTextures {
public:
    static std::shared_ptr<Texture> Checker(int size, Vec4 a, Vec4 b, int cells);
    // `count` stripes of `stripe` colour running along v (bands across u), each
    // `fraction` of its period wide, centred: racing stripes on a top-mapped body.
    static std::shared_ptr<Texture> Stripes(int size, Vec4 base, Vec4 stripe, int count, float fraction);
    // Smooth value noise between two colours; `scale` is the number of noise cells
    // across the texture. Tiles seamlessly.
    static std::shared_ptr<Texture> Noise(int size, Vec4 a, Vec4 b, float scale, uint32_t seed);
    // Vertical gradient, `bottom` at v = 0.
    static std::shared_ptr<Texture> Gradient(int size, Vec4 bottom, Vec4 top);
    // A glow that is brightest in the middle and fades to clear at the edge
    // (neon underglow, lamp glow).
    static std::shared_ptr<Texture> RadialGlow(int size, Vec4 color);
    // Soft round white spot for particles.
    static std::shared_ptr<Texture> SoftSpot(int size);
    // Asphalt: fine grain with a few darker patches.
    static std::shared_ptr<Texture> Asphalt(int size, uint32_t seed = 7);
    // Grass: mottled greens.
    static std::shared_ptr<Texture> Grass(int size, uint32_t seed = 11);
};

}  // namespace wl
