#pragma once
#include "platform/core/Math.h"

#include <memory>

namespace wl {

class GameObject;
class Light;
class Material;
struct CarBodyShape;

// The visible car: the body, part and wheel meshes of a body shape, drawn by a
// MeshRenderer added to the object given. Body, kits and spoilers share the
// car's paint material.
namespace carmesh {

std::shared_ptr<Material> Paint(Vec3 linearRgb);
void AttachBody(GameObject& object, const CarBodyShape& shape, std::shared_ptr<Material> paint);
void AttachKit(GameObject& object, int style, const CarBodyShape& shape, std::shared_ptr<Material> paint);
void AttachSpoiler(GameObject& object, int style, const CarBodyShape& shape, std::shared_ptr<Material> paint);
// The neon under a car, in the car's neon material (textured through "_ShadowTex"):
// a glow pool on the ground around the car and a strip along each sill that shows
// the cookie's bright middle; plus the coloured light it casts. Returns the light.
Light& AttachNeon(GameObject& object, const CarBodyShape& shape, std::shared_ptr<Material> neon);
// A wheel centred on its object, axle along X, outer face outwards on its side.
void AttachWheel(GameObject& object, int style, float radius, float width, bool leftSide);

}  // namespace carmesh
}  // namespace wl
