/*
 * Answers static physics queries by passing them to a PhysicsWorld, and holds the layer matrix and
 * other settings that go with them. Both the settings and the list of live worlds hang off the
 * current Engine, so switching engines switches both. The list is kept in order of use, and its
 * last entry serves queries that name no scene; the overloads with a scene ask that scene for its
 * world instead. Where there is no world, a query finds nothing: false or an empty vector.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Engine.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <array>
#include <string>

namespace wl {

namespace {

struct Settings {
    std::array<uint32_t, 32> ignored{};  // bit j of row i: layers i and j pass through each other
    bool queriesHitTriggers = true;
    unsigned shapeBuildThreads = 0;  // 0: the default
    std::filesystem::path edgeFolder;
};

// Returns a reference into the engine's own copy, so the setters below write straight through it.
Settings& S() { return Engine::Current().Get<Settings>(); }

// Plain pointers that own nothing: a world has to be unregistered before it is destroyed, or
// CurrentWorld could return a dangling pointer.
struct LiveWorlds {
    std::vector<PhysicsWorld*> worlds;
};
std::vector<PhysicsWorld*>& Worlds() { return Engine::Current().Get<LiveWorlds>().worlds; }

bool ValidLayer(int layer) { return layer >= 0 && layer < 32; }

// A scene without physics components has no world, and nothing to hit.
PhysicsWorld* WorldOf(Scene& scene) { return scene.GetSystem<PhysicsWorld>(); }

}  // namespace

// Appending makes a newly registered world the current one at once, before it has been marked as
// used.
void RegisterWorld(PhysicsWorld& world) { Worlds().push_back(&world); }

// If the current world goes, the one used before it takes its place at the end of the list.
void UnregisterWorld(PhysicsWorld& world) { std::erase(Worlds(), &world); }

// Moves the world to the end and keeps the others in order: with A, B, C listed, marking A gives
// B, C, A. The early return spares the erase and push when the same world is marked repeatedly.
void MarkWorldUsed(PhysicsWorld& world)
{
    auto& w = Worlds();
    if (!w.empty() && w.back() == &world) return;
    std::erase(w, &world);
    w.push_back(&world);
}

// Maps any outside layer to 0, so 32 and -1 both give 0 and the result can be used as a shift
// count or a row index.
int LayerIndex(int layer) { return ValidLayer(layer) ? layer : 0; }

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    // Both layers are tested before either row is touched, so a refused call leaves the matrix as
    // it was. The test also keeps the shifts below within 32 bits.
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) {
        Log::Error("Physics::IgnoreLayerCollision: layers must be 0 to 31, got " + std::to_string(layer1) +
                   " and " + std::to_string(layer2));
        return;
    }
    auto& m = S().ignored;
    // Both rows are changed to keep the matrix symmetric: ignoring layers 3 and 5 sets bit 5 in
    // row 3 and bit 3 in row 5. GetIgnoreLayerCollision reads one row only and relies on this.
    if (ignore) {
        m[layer1] |= 1u << layer2;
        m[layer2] |= 1u << layer1;
    } else {
        m[layer1] &= ~(1u << layer2);
        m[layer2] &= ~(1u << layer1);
    }
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2)
{
    // An outside layer gives false, meaning not ignored, and logs nothing, unlike the setter.
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) return false;
    return (S().ignored[layer1] >> layer2) & 1u;
}

bool Physics::queriesHitTriggers() { return S().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool value) { S().queriesHitTriggers = value; }
unsigned Physics::shapeBuildThreads() { return S().shapeBuildThreads; }
void Physics::SetShapeBuildThreads(unsigned most) { S().shapeBuildThreads = most; }
std::filesystem::path Physics::edgeFolder() { return S().edgeFolder; }
void Physics::KeepEdgesIn(const std::filesystem::path& folder) { S().edgeFolder = folder; }
bool Physics::HitsTriggers(QueryTriggerInteraction triggers)
{
    switch (triggers) {
    case QueryTriggerInteraction::Ignore: return false;
    case QueryTriggerInteraction::Collide: return true;
    // Leaves the switch for the engine-wide setting, which is read at each call, so a change
    // applies to the next query.
    case QueryTriggerInteraction::UseGlobal: break;
    }
    return S().queriesHitTriggers;
}

PhysicsWorld* Physics::CurrentWorld()
{
    auto& w = Worlds();
    return w.empty() ? nullptr : w.back();
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers)
{
    PhysicsWorld* world = CurrentWorld();
    // Without a world the call stops at the null test and hit is not written, so callers should
    // read it only after true.
    return world && world->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers)
{
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Linecast(Vec3 start, Vec3 end, RaycastHit& hit, int layerMask, QueryTriggerInteraction triggers)
{
    // The difference serves as direction and its length as the limit, so the ray ends at end: from
    // (0,0,0) to (0,3,4) it reaches 5. The direction is passed on without being normalised.
    return Raycast(start, end - start, hit, glm::length(end - start), layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers)
{
    PhysicsWorld* world = CurrentWorld();
    return world ? world->RaycastAll(origin, direction, maxDistance, layerMask, triggers)
                 : std::vector<RaycastHit>{};
}

bool Physics::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                         int layerMask, QueryTriggerInteraction triggers)
{
    PhysicsWorld* world = CurrentWorld();
    return world && world->SphereCast(origin, radius, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers)
{
    PhysicsWorld* world = CurrentWorld();
    return world ? world->OverlapSphere(center, radius, layerMask, triggers) : std::vector<Collider*>{};
}

bool Physics::Raycast(Scene& scene, Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers)
{
    // Uses the scene's own world wherever it stands in the list of live worlds, so the result does
    // not depend on which world ran last.
    PhysicsWorld* world = WorldOf(scene);
    return world && world->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Linecast(Scene& scene, Vec3 start, Vec3 end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction triggers)
{
    PhysicsWorld* world = WorldOf(scene);
    // Same segment-to-ray conversion as the overload without a scene, applied directly to this
    // scene's world.
    return world && world->Raycast(start, end - start, hit, glm::length(end - start), layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Scene& scene, Vec3 origin, Vec3 direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers)
{
    PhysicsWorld* world = WorldOf(scene);
    return world ? world->RaycastAll(origin, direction, maxDistance, layerMask, triggers) : std::vector<RaycastHit>{};
}

bool Physics::SphereCast(Scene& scene, Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers)
{
    PhysicsWorld* world = WorldOf(scene);
    return world && world->SphereCast(origin, radius, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(Scene& scene, Vec3 center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers)
{
    PhysicsWorld* world = WorldOf(scene);
    return world ? world->OverlapSphere(center, radius, layerMask, triggers) : std::vector<Collider*>{};
}

}  // namespace wl
