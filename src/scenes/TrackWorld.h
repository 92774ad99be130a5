#pragma once
#include "scenes/TrackDefinition.h"

#include <memory>

namespace wl {

class GameObject;
class Material;
class Scene;
class TrackLayout;
class Transform;

// What the world of a track gives the cars that race in it.
struct TrackWorldLook {
    bool night = false;                        // cars drive with their lamps lit
    std::shared_ptr<Material> carLamps;        // unlit head and tail lamps
    std::shared_ptr<Material> headlightPool;   // Glow: the pool of light ahead of a car
    Vec3 dust{0.f};                            // colour of the dust cars raise (alpha 0: none)
    float dustAmount = 0.f;
    std::shared_ptr<Material> dustMaterial;    // every car's dust, drawn in one call
};

// Builds the world around a track from its `world` data: the sun or moon, the sky
// and fog, ambient light, and the scenery of its theme (harbour, quarry, city at
// night, scrapyard) beside the road and out to the horizon. Scenery has no
// colliders and stays outside the barriers, so it never changes how a race
// drives; repeated pieces are merged into a few meshes per area of the ground. A
// race nobody watches (Screen::seen) gets no scenery.
TrackWorldLook BuildTrackWorld(Scene& scene, Transform& root, const TrackDefinition& track, const TrackLayout& layout);

// Dresses a car for the world: at night head and tail lamps and the headlights'
// pool on the road (the player's car also lights the road with a lamp); on dusty
// ground a dust trail behind it.
void DressCarForWorld(Scene& scene, GameObject& car, const TrackWorldLook& look, float width, float length,
                      bool player);

}  // namespace wl
