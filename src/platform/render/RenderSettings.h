#pragma once
#include "platform/core/Math.h"

namespace wl {

// A scene's lighting environment: ambient light, distance fog and the sky that
// cameras clearing to "Skybox" show. Held by the scene's Renderer.
struct RenderSettings {
    // Ambient light from above and from below; a surface gets a blend by its
    // normal's height, so undersides read darker than tops.
    Vec3 ambientSkyColor{0.52f, 0.58f, 0.68f};
    Vec3 ambientGroundColor{0.30f, 0.27f, 0.24f};
    float ambientIntensity = 1.f;

    // Linear fog between fogStartDistance and fogEndDistance (m from the camera).
    bool fog = true;
    Vec3 fogColor{0.70f, 0.78f, 0.86f};
    float fogStartDistance = 60.f;
    float fogEndDistance = 320.f;

    // Sky gradient: zenith, horizon, and below the horizon.
    Vec3 skyTopColor{0.24f, 0.46f, 0.80f};
    Vec3 skyHorizonColor{0.72f, 0.82f, 0.92f};
    Vec3 skyGroundColor{0.36f, 0.36f, 0.34f};
    // Draw the sun's (or moon's) disc in the sky, this many times the sun's size.
    bool sunDisc = true;
    float sunDiscSize = 1.f;
    // Clouds: share of the sky they cover (0 none .. 1 overcast) and their colour.
    float cloudCover = 0.f;
    Vec3 cloudColor{1.f, 1.f, 1.f};
    // Brightness of the stars on the upper sky (0: none).
    float stars = 0.f;
};

}  // namespace wl
