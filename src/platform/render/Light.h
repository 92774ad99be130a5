#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace wl {

// The sun: a directional light shining along its object's forward (+Z) axis,
// optionally casting shadows from a shadow map fitted around each camera's view.
// A scene uses its first active Light.
class Light : public Component {
public:
    Vec3 color{1.f, 0.96f, 0.88f};
    float intensity = 1.f;
    bool shadows = true;
    float shadowStrength = 0.85f;  // 0: no darkening, 1: full
    float shadowDistance = 80.f;   // m from the camera covered by the shadow map
    float shadowBias = 0.0015f;    // depth offset in shadow-map units against acne
    int shadowResolution = 2048;   // texels per side

    Vec3 direction() const;        // world direction the light travels
};

}  // namespace wl
