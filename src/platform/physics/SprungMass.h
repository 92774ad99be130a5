#pragma once
// How a body's weight is shared between its wheels. Engine-internal.
#include "platform/core/Math.h"

#include <span>

namespace wl {

// Loads (kg) on wheels at points (x, z) relative to the centre of mass, in the body's
// frame, that hold totalMass level: they sum to it and balance about both axes, and
// are as even as that allows. None is negative.
void ShareSprungMass(std::span<const Vec2> points, float totalMass, std::span<float> out);

}  // namespace wl
