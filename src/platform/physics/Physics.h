#pragma once
#include "platform/core/Math.h"
#include "platform/physics/RaycastHit.h"

#include <filesystem>
#include <limits>
#include <vector>

namespace wl {

class Collider;
class PhysicsWorld;
class Scene;

// Queries and the engine context's physics settings. Queries run on the world of a given scene,
// or, without one, on the world that ran last (in the game: the active scene's).
//
// Layer 2 ("Ignore Raycast") is never hit by ray and sphere casts, whatever the mask.
// Masks are bit sets of GameObject::layer values; a layer outside 0..31 counts as 0.
class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 2;
    static constexpr int AllLayers = -1;
    static constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // Layer collision matrix (32×32, symmetric): pairs of layers whose colliders pass
    // through each other. Everything collides by default.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // Whether queries report triggers when they say QueryTriggerInteraction::UseGlobal.
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);
    // At most how many threads a world builds its triangle meshes' shapes on at its
    // first step (a track's surfaces: most of a race's start-up). 0, the default: one
    // per core, up to 8. A batch running a race on every core already sets 1.
    static unsigned shapeBuildThreads();
    static void SetShapeBuildThreads(unsigned most);
    // A folder where triangle meshes' inner edges are kept between runs, so the next
    // run reads them instead of working them out (empty, the default: not kept).
    static std::filesystem::path edgeFolder();
    static void KeepEdgesIn(const std::filesystem::path& folder);

    // The first collider along a ray from origin (direction need not be unit length).
    // A collider the origin lies inside is not hit.
    static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = AllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = Infinity, int layerMask = AllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The first collider on the segment from start to end.
    static bool Linecast(Vec3 start, Vec3 end, RaycastHit& hit, int layerMask = AllLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = Infinity,
                                              int layerMask = AllLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The first collider a sphere of this radius meets when swept along the ray.
    // Colliders the sphere already overlaps at the origin are not reported.
    static bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                           float maxDistance = Infinity, int layerMask = AllLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Colliders that overlap the sphere, in registration order.
    static std::vector<Collider*> OverlapSphere(Vec3 center, float radius, int layerMask = AllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // The same queries on a given scene's world.
    static bool Raycast(Scene& scene, Vec3 origin, Vec3 direction, RaycastHit& hit,
                        float maxDistance = Infinity, int layerMask = AllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(Scene& scene, Vec3 start, Vec3 end, RaycastHit& hit, int layerMask = AllLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(Scene& scene, Vec3 origin, Vec3 direction,
                                              float maxDistance = Infinity, int layerMask = AllLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool SphereCast(Scene& scene, Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                           float maxDistance = Infinity, int layerMask = AllLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapSphere(Scene& scene, Vec3 center, float radius, int layerMask = AllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Engine side: the world queries without a scene use; null when there is none.
    static PhysicsWorld* CurrentWorld();
    // Whether a query with these settings reports triggers.
    static bool HitsTriggers(QueryTriggerInteraction triggers);
};

}  // namespace wl
