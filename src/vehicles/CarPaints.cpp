/*
 * Holds the fixed colour tables for garage paints, neons and opponents, pairing each name with a
 * generated texture and one representative colour. Each table is built on first call and then
 * shared, so the returned references stay valid and every car picks from the same textures. Names
 * and Textures split a table into parallel lists.
 */
#include "vehicles/CarPaints.h"

#include "platform/render/ProceduralTextures.h"
#include "platform/render/Texture.h"

namespace wl::carpaint {

namespace {

PaintChoice Solid(const char* name, Vec3 c)
{
    return {name, Texture::Solid(ToColor32(Vec4(c, 1.f)), name), c};
}

// The glow's colour peaks in the middle, which is the pixel CarLivery samples for the neon light.
PaintChoice Glow(const char* name, Vec3 c)
{
    return {name, ProceduralTextures::RadialGlow(64, Vec4(c, 1.f)), c};
}

}  // namespace

const std::vector<PaintChoice>& BodyPaints()
{
    static const std::vector<PaintChoice> paints = [] {
        std::vector<PaintChoice> p = {
            Solid("Crimson", {0.75f, 0.08f, 0.06f}),
            Solid("Cobalt", {0.08f, 0.25f, 0.80f}),
            Solid("Lime", {0.45f, 0.85f, 0.10f}),
            Solid("Graphite", {0.12f, 0.12f, 0.13f}),
        };
        p.push_back({"Racing stripes",
                     ProceduralTextures::Stripes(64, {0.9f, 0.9f, 0.88f, 1.f}, {0.8f, 0.1f, 0.05f, 1.f}, 2, 0.2f),
                     {0.9f, 0.9f, 0.88f}});
        // The single colour is about midway between the two noise colours: red (0.25 + 0.55) / 2 =
        // 0.4.
        p.push_back({"Camo",
                     ProceduralTextures::Noise(64, {0.25f, 0.32f, 0.18f, 1.f}, {0.55f, 0.5f, 0.35f, 1.f}, 6.f, 3),
                     {0.4f, 0.41f, 0.27f}});
        return p;
    }();
    return paints;
}

const std::vector<PaintChoice>& NeonColors()
{
    static const std::vector<PaintChoice> neons = {
        Glow("Cyan", {0.1f, 0.9f, 1.f}),
        Glow("Magenta", {1.f, 0.15f, 0.85f}),
        Glow("Amber", {1.f, 0.6f, 0.05f}),
        Glow("Green", {0.2f, 1.f, 0.3f}),
    };
    return neons;
}

const std::vector<PaintChoice>& OpponentLiveries()
{
    // Bright and far apart from each other and from every garage paint, and none
    // of them the yellow of the player's minimap arrow.
    static const std::vector<PaintChoice> liveries = {
        Solid("Tangerine", {1.f, 0.38f, 0.02f}),
        Solid("Violet", {0.42f, 0.12f, 0.78f}),
        Solid("Teal", {0.02f, 0.58f, 0.55f}),
        Solid("Flamingo", {0.98f, 0.42f, 0.66f}),
        Solid("Silver", {0.72f, 0.74f, 0.78f}),
        Solid("Bronze", {0.50f, 0.30f, 0.12f}),
        Solid("Sky", {0.38f, 0.72f, 0.98f}),
    };
    return liveries;
}

// Wraps in both directions: with seven liveries slot 7 gives 0, and slot -1 gives (-1 + 7) % 7 =
// 6, where a plain % would leave a negative index.
const PaintChoice& OpponentLivery(int slot)
{
    const auto& all = OpponentLiveries();
    const int n = static_cast<int>(all.size());
    return all[static_cast<size_t>(((slot % n) + n) % n)];
}

// Keeps the table's order, so an index into this list also fits Textures and the table itself.
std::vector<std::string> Names(const std::vector<PaintChoice>& choices)
{
    std::vector<std::string> out;
    for (const auto& c : choices) out.push_back(c.name);
    return out;
}

std::vector<std::shared_ptr<Texture>> Textures(const std::vector<PaintChoice>& choices)
{
    std::vector<std::shared_ptr<Texture>> out;
    for (const auto& c : choices) out.push_back(c.texture);
    return out;
}

}  // namespace wl::carpaint
