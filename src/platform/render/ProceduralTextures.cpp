/*
 * Paints small textures on the CPU, pixel by pixel, into a Bitmap that Make then moves into a
 * shared Texture. The irregular ones rest on three layers: Lattice hashes grid points, ValueNoise
 * blends between them, and Fractal sums several sizes of that noise. Nothing random is kept
 * between calls, so the same arguments give the same picture. The noise wraps at its cell count,
 * which lets those textures repeat without a seam, while the gradient and the round spots are
 * clamped at their edges.
 */
#include "platform/render/ProceduralTextures.h"

#include <cmath>
#include <vector>

namespace wl {

namespace {

std::shared_ptr<Texture> Make(Bitmap img, const char* name)
{
    return std::make_shared<Texture>(std::move(img), name);
}

// Hash of integer lattice coordinates to 0..1, wrapping at `period`.
float Lattice(int x, int y, int period, uint32_t seed)
{
    // The remainder keeps its sign in C++, so the period is added before a second one: -1 with
    // period 8 gives -1, then 7.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // A float holds 24 bits exactly, so only that many of the hash are used; both 0 and 1 can
    // occur.
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

// Tileable smooth value noise in 0..1 at (u, v) in 0..1 with `cells` cells.
float ValueNoise(float u, float v, int cells, uint32_t seed)
{
    const float x = u * cells, y = v * cells;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    // Eases the blend so its slope is zero at each grid point, hiding the cell edges: 0.25 becomes
    // about 0.156.
    fx = fx * fx * (3.f - 2.f * fx);
    fy = fy * fy * (3.f - 2.f * fy);
    // In the last cell x0 + 1 equals `cells` and wraps to 0, which makes opposite edges meet.
    const float a = Lattice(x0, y0, cells, seed), b = Lattice(x0 + 1, y0, cells, seed);
    const float c = Lattice(x0, y0 + 1, cells, seed), d = Lattice(x0 + 1, y0 + 1, cells, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Each octave doubles the cells and halves the weight; whole doublings keep the result tileable.
// Dividing by the summed weights, 0.875 for three octaves, brings it back to 0..1. At least one
// octave is needed, or the sum is divided by zero.
float Fractal(float u, float v, int cells, uint32_t seed, int octaves)
{
    float sum = 0.f, amp = 0.5f, norm = 0.f;
    for (int o = 0; o < octaves; ++o) {
        sum += ValueNoise(u, v, cells << o, seed + static_cast<uint32_t>(o) * 101u) * amp;
        norm += amp;
        amp *= 0.5f;
    }
    return sum / norm;
}

}  // namespace

std::shared_ptr<Texture> ProceduralTextures::Checker(int size, Vec4 a, Vec4 b, int cells)
{
    Bitmap img(size, size);
    cells = std::max(cells, 1);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Integer division finds the square: with size 64 and 8 cells, x = 20 falls in column
            // 2.
            const int cx = x * cells / size, cy = y * cells / size;
            img.Set(x, y, ToColor32(((cx + cy) & 1) ? b : a));
        }
    auto t = Make(std::move(img), "Checker");
    t->filterMode = FilterMode::Bilinear;
    return t;
}

std::shared_ptr<Texture> ProceduralTextures::Stripes(int size, Vec4 base, Vec4 stripe, int count, float fraction)
{
    Bitmap img(size, size);
    count = std::max(count, 1);
    for (int x = 0; x < size; ++x) {
        // Stripes sit in the middle band of the texture, evenly spaced.
        const float u = (static_cast<float>(x) + 0.5f) / size;
        const float band = 0.34f;  // share of the width the stripes occupy
        bool on = false;
        if (std::fabs(u - 0.5f) < band * 0.5f) {
            // Maps the band to 0..count, so the whole part numbers the stripe and the rest is the
            // place within its share. With fraction 0.5, the stripe covers 0.25 to 0.75 of that
            // share.
            const float t = (u - (0.5f - band * 0.5f)) / band * count;
            const float f = t - std::floor(t);
            on = std::fabs(f - 0.5f) < fraction * 0.5f;
        }
        for (int y = 0; y < size; ++y) img.Set(x, y, ToColor32(on ? stripe : base));
    }
    return Make(std::move(img), "Stripes");
}

std::shared_ptr<Texture> ProceduralTextures::Noise(int size, Vec4 a, Vec4 b, float scale, uint32_t seed)
{
    Bitmap img(size, size);
    // The scale is cut to a whole number because only whole cells tile: 3.7 gives 3, and 0.5 is
    // raised to 1.
    const int cells = std::max(1, static_cast<int>(scale));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float n = Fractal(static_cast<float>(x) / size, static_cast<float>(y) / size, cells, seed, 3);
            img.Set(x, y, ToColor32(glm::mix(a, b, n)));
        }
    return Make(std::move(img), "Noise");
}

std::shared_ptr<Texture> ProceduralTextures::Gradient(int size, Vec4 bottom, Vec4 top)
{
    Bitmap img(size, size);
    for (int y = 0; y < size; ++y) {
        const float t = 1.f - (static_cast<float>(y) + 0.5f) / size;  // image row 0 is the top
        for (int x = 0; x < size; ++x) img.Set(x, y, ToColor32(glm::mix(bottom, top, t)));
    }
    auto t = Make(std::move(img), "Gradient");
    // Repeating would let filtering mix the top colour into the bottom edge.
    t->wrapMode = WrapMode::Clamp;
    return t;
}

std::shared_ptr<Texture> ProceduralTextures::RadialGlow(int size, Vec4 color)
{
    Bitmap img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (x + 0.5f) / size * 2.f - 1.f, dy = (y + 0.5f) / size * 2.f - 1.f;
            const float d = std::sqrt(dx * dx + dy * dy);
            // 1 at the centre and 0 from the inscribed circle outward, so the corners are fully
            // transparent.
            const float k = math::Clamp01(1.f - d);
            img.Set(x, y, ToColor32(Vec4(Vec3(color) * (0.35f + 0.65f * k), color.a * k * k)));
        }
    auto t = Make(std::move(img), "RadialGlow");
    t->wrapMode = WrapMode::Clamp;
    return t;
}

std::shared_ptr<Texture> ProceduralTextures::SoftSpot(int size)
{
    Bitmap img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (x + 0.5f) / size * 2.f - 1.f, dy = (y + 0.5f) / size * 2.f - 1.f;
            const float k = math::Clamp01(1.f - std::sqrt(dx * dx + dy * dy));
            // Colour stays white and alpha alone fades, with a smooth start and end: halfway out
            // it is 0.5, where RadialGlow's factor is 0.25.
            img.Set(x, y, ToColor32(Vec4(1.f, 1.f, 1.f, k * k * (3.f - 2.f * k))));
        }
    auto t = Make(std::move(img), "SoftSpot");
    t->wrapMode = WrapMode::Clamp;
    return t;
}

std::shared_ptr<Texture> ProceduralTextures::Asphalt(int size, uint32_t seed)
{
    Bitmap img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) / size, v = static_cast<float>(y) / size;
            const float grain = Lattice(x, y, size, seed);
            const float patch = Fractal(u, v, 4, seed + 5, 3);
            // Patches darken only above 0.55: grain 0.5 and patch 0.75 give 0.80 + 0.08 - 0.108 =
            // 0.772.
            const float g = 0.80f + 0.16f * grain - 0.18f * std::max(0.f, patch - 0.55f) * 3.f;
            img.Set(x, y, ToColor32(Vec4(g, g, g * 1.02f, 1.f)));
        }
    return Make(std::move(img), "Asphalt");
}

std::shared_ptr<Texture> ProceduralTextures::Grass(int size, uint32_t seed)
{
    Bitmap img(size, size);
    const Vec4 dark(0.26f, 0.42f, 0.17f, 1.f), light(0.45f, 0.62f, 0.25f, 1.f), dry(0.58f, 0.58f, 0.30f, 1.f);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) / size, v = static_cast<float>(y) / size;
            const float n = Fractal(u, v, 4, seed, 4);
            const float blade = Lattice(x, y, size, seed + 3);
            // Stretches the contrast, so noise below about 0.14 is fully dark and above about 0.86
            // fully light.
            Vec4 c = glm::mix(dark, light, math::Clamp01(n * 1.4f - 0.2f));
            // Coarser noise from another seed adds dry areas where it passes 0.62; at 0.82 the mix
            // is 0.6.
            c = glm::mix(c, dry, math::Clamp01((Fractal(u, v, 2, seed + 9, 2) - 0.62f) * 3.f));
            c *= 0.9f + 0.2f * blade;
            // The brightness step above scaled alpha as well, so it is put back to opaque.
            c.a = 1.f;
            img.Set(x, y, ToColor32(c));
        }
    return Make(std::move(img), "Grass");
}

}  // namespace wl
