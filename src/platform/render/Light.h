#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace wl {

enum class LightType { Directional, Point };

// A light. Directional: the sun (or moon), shining along its object's forward
// (+Z) axis, optionally casting shadows from a shadow map fitted around each
// camera's view; a scene uses its first active one. Point: a lamp, headlight,
// fire or neon at its object's position, lighting what lies within `range`; each
// frame draws with at most Renderer::kMaxPointLights of them, the nearest to the
// camera first (shadows are the sun's only).
class Light : public Component {
public:
    LightType type = LightType::Directional;
    float range = 10.f;            // m, point lights: the light fades to nothing at this distance
    Vec3 color{1.f, 0.96f, 0.88f};
    float intensity = 1.f;
    bool shadows = true;
    float shadowStrength = 0.85f;  // 0: no darkening, 1: full
    float shadowDistance = 80.f;   // m from the camera covered by the shadow map
    float shadowBias = 0.0015f;    // depth offset in shadow-map units against acne
    // Texels per side of the shadow map at most; each picture uses what its size
    // needs (about 1.4 texels per pixel of its height, in steps of 256).
    int shadowResolution = 2048;

    Vec3 direction() const;        // world direction the light travels
};

}  // namespace wl
