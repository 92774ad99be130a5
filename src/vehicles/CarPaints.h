#pragma once
#include "platform/core/Math.h"

#include <memory>
#include <string>
#include <vector>

namespace wl {

class Texture;

// One choice of colour: what the garage lists, the texture a material receives and
// the colour it stands for (linear RGB; a neon's light, a livery's minimap marker).
struct PaintChoice {
    std::string name;
    std::shared_ptr<Texture> texture;
    Vec3 color{1.f};
};

// The colours cars wear. The garage offers the body paints and neon colours (in
// this order: the stored "_BodyPaint" and "_NeonColor" indices point into them);
// opponents race in the liveries, none of which is a garage paint, so the
// player's car never has an opponent's colours.
namespace carpaint {

const std::vector<PaintChoice>& BodyPaints();
const std::vector<PaintChoice>& NeonColors();
const std::vector<PaintChoice>& OpponentLiveries();

// The livery of the opponent on grid slot `slot` (0-based), in turn.
const PaintChoice& OpponentLivery(int slot);

std::vector<std::string> Names(const std::vector<PaintChoice>& choices);
std::vector<std::shared_ptr<Texture>> Textures(const std::vector<PaintChoice>& choices);

}  // namespace carpaint
}  // namespace wl
