/*
 * Takes a light's direction from its transform's forward axis, normalised.
 */
#include "platform/render/Light.h"

#include "platform/core/Transform.h"

namespace wl {

Vec3 Light::direction() const { return math::Normalized(transform().forward()); }

}  // namespace wl
