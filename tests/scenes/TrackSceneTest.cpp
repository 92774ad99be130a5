// Every track's race scene, built from its file: what is where and who is wired to whom.
#include "RaceEnvironment.h"
#include "support/EdgeMaps.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/BuiltShape.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "race/CarSpawn.h"
#include "race/FinishLine.h"
#include "race/Opponents.h"
#include "race/RaceComplete.h"
#include "samples/WaypointCircuit.h"
#include "samples/WaypointProgressTracker.h"
#include "scenes/TrackScene.h"
#include "vehicles/CarAIControl.h"
#include "vehicles/CarController.h"
#include "vehicles/CarDefinition.h"
#include "vehicles/DamageIA.h"
#include "vehicles/WheelVehicle.h"

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace wl {
namespace {

// The first static collider along a ray (cars and loose obstacles are skipped).
std::optional<RaycastHit> FirstStatic(Scene& scene, Vec3 from, Vec3 direction, float length)
{
    // Returning the first match relies on RaycastAll listing its hits from near to far. Triggers
    // are passed over too, so the finish volume can't stand in for a wall or the road.
    for (const RaycastHit& hit : Physics::RaycastAll(scene, from, direction, length))
        if (!hit.rigidbody && !hit.collider->isTrigger()) return hit;
    return std::nullopt;
}

// What lies under a point.
std::string Below(Scene& scene, Vec3 point)
{
    // The ray starts 5 m above the point and ends 15 m below it. A car standing there is passed
    // over because its colliders belong to a rigid body.
    auto hit = FirstStatic(scene, point + Vec3(0.f, 5.f, 0.f), Vec3(0.f, -1.f, 0.f), 20.f);
    return hit ? hit->collider->gameObject().name : "nothing";
}

TEST(TrackScene, EveryTrackBuildsARaceSceneWiredForItsTrack)
{
    test::RaceEnvironment env;
    const auto cars = LoadCarDefinitions(DefaultCarsFile());
    for (const TrackDefinition& track : LoadTrackDefinitions(DefaultTracksFolder())) {
        SCOPED_TRACE(track.name);
        EXPECT_TRUE(SceneManager::HasScene(track.sceneName));
        test::SceneRunner run(track.sceneName);
        Scene& scene = run.scene();
        TrackSceneOptions options;
        // Asking for seven overrides the count in the track file. It works only while each grid
        // has at least seven slots, since a larger request is cut to the grid size.
        options.opponents = 7;
        const TrackScene built = BuildTrackScene(scene, track, options);
        // The checks read the scene after one step, so whatever components set up on their first
        // frame is already in place.
        run.Step();

        // The route along the centre line, and the road under every car.
        ASSERT_NE(built.circuit, nullptr);
        EXPECT_EQ(built.circuit->closed(), track.closed);
        EXPECT_NEAR(glm::distance(built.circuit->GetRoutePosition(0.f), track.centreLine.front().position), 0.f, 0.01f);
        GameObject* player = scene.FindWithTag("Player");
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(Below(scene, player->transform().position()), "Road");
        // The spawner offers one entry for each car in the cars file, whichever track is loaded.
        EXPECT_EQ(built.carSpawn->Cars.size(), cars.size());
        ASSERT_NE(built.carSpawn->vehicle, nullptr);

        // Barriers on both sides, at the same distance from the centre line.
        const float s = track.spawn.s;
        // Raised 0.6 m so that the sideways rays run above the road surface and meet the barriers
        // instead.
        const Vec3 centre = built.circuit->GetRoutePosition(s) + Vec3(0.f, 0.6f, 0.f);
        const Vec3 right = built.circuit->GetRouteRight(s);
        for (float side : {-1.f, 1.f}) {
            auto hit = FirstStatic(scene, centre, right * side, 30.f);
            ASSERT_TRUE(hit.has_value());
            EXPECT_EQ(hit->collider->gameObject().name, side < 0.f ? "BarrierLeft" : "BarrierRight");
            // The wall stands half the road width plus the margin from the centre: a 12 m road
            // with a 1 m margin would give 7 m.
            EXPECT_NEAR(hit->distance, track.roadWidth * 0.5f + track.barriers.margin, 0.3f);
        }

        // The finish: a trigger that sensor rays pass through, watched by the clock.
        ASSERT_NE(built.finishLine, nullptr);
        auto* trigger = built.finishLine->GetComponent<Collider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger());
        EXPECT_EQ(built.finishLine->gameObject().layer, Physics::IgnoreRaycastLayer);
        EXPECT_EQ(built.finishLine->chronometer, built.ui.chronometer);

        // Completion pays into this scene's data store for this track.
        EXPECT_EQ(built.ui.raceComplete->trackId, track.id);
        // Compares pointers, so a second data store with equal contents would not pass.
        EXPECT_EQ(built.ui.raceComplete->dbManager, built.dbManager);
        EXPECT_EQ(built.ui.raceComplete->opponents, built.opponents);

        // Seven opponents on the grid, children of the opponents' parent, each
        // driving at its own target, tagged "Enemy" where its colliders are.
        ASSERT_EQ(built.opponentCars.size(), 7u);
        EXPECT_EQ(built.opponents->opponents.size(), 7u);
        // Collects the distinct targets. Two cars sharing one would leave fewer than seven entries
        // at the end.
        std::set<const Transform*> targets;
        for (GameObject* car : built.opponentCars) {
            EXPECT_EQ(car->transform().parent(), &built.opponents->transform());
            auto* ai = car->GetComponent<CarAIControl>();
            auto* tracker = car->GetComponent<WaypointProgressTracker>();
            ASSERT_NE(ai, nullptr);
            ASSERT_NE(tracker, nullptr);
            EXPECT_TRUE(ai->m_Driving);
            // The AI must steer at the same transform its own tracker holds, or the tracker's
            // progress would not guide the car.
            EXPECT_EQ(ai->m_Target, tracker->target);
            // On a closed circuit the target is never a place to stop; on an open route the car
            // stops when it reaches it.
            EXPECT_EQ(ai->m_StopWhenTargetReached, !track.closed);
            targets.insert(ai->m_Target);
            EXPECT_EQ(car->GetComponent<DamageIA>()->waypointProgressTracker.get(), tracker);
            // Child colliders are included because a hit reports the collider that was touched,
            // and its tag must identify the car by itself.
            for (auto* collider : car->GetComponentsInChildren<Collider>()) EXPECT_EQ(collider->tag(), "Enemy");
            for (WheelEffects* effects : car->GetComponent<CarController>()->m_WheelEffects) EXPECT_NE(effects, nullptr);
            EXPECT_EQ(Below(scene, car->transform().position()), "Road");
            // The target sits ahead of the car on the route.
            EXPECT_GT(tracker->LookAhead(), tracker->minimumLookAhead - 0.01f);
        }
        EXPECT_EQ(targets.size(), 7u);

        // Obstacles as the file lists them, the movable ones with bodies.
        const auto obstacles = scene.FindGameObjectsWithTag("Obstacle");
        ASSERT_EQ(obstacles.size(), track.obstacles.size());
        int movable = 0, expectedMovable = 0;
        for (GameObject* o : obstacles) movable += o->GetComponent<RigidBody>() ? 1 : 0;
        for (const auto& o : track.obstacles) expectedMovable += o.movable ? 1 : 0;
        // Only the totals are compared, not which obstacle has the body.
        EXPECT_EQ(movable, expectedMovable);
    }
}

// Every track mesh gets the inner-edge marks Bullet makes for it on its own shape
// (with its own tree), though they are made once for all races and with the grid
// handing Bullet the neighbouring triangles.
TEST(TrackScene, EveryTrackMeshGetsBulletsOwnInnerEdges)
{
    test::RaceEnvironment env;
    for (const TrackDefinition& track : LoadTrackDefinitions(DefaultTracksFolder())) {
        SCOPED_TRACE(track.name);
        test::SceneRunner run(track.sceneName);
        BuildTrackScene(run.scene(), track);
        int meshes = 0, marked = 0;
        for (const MeshCollider* collider : run.scene().FindObjectsOfType<MeshCollider>()) {
            // Internal edges concern triangle meshes, so convex colliders have nothing to compare.
            if (collider->convex()) continue;
            SCOPED_TRACE(collider->gameObject().name);
            const auto built = collider->BuildShape(Vec3(1.f), false);
            ASSERT_TRUE(built && built->surface);
            std::vector<float> vertices;
            for (Vec3 v : collider->vertices()) vertices.insert(vertices.end(), {v.x, v.y, v.z});
            std::vector<int> indices(collider->indices().begin(), collider->indices().end());
            // Bullet keeps pointers into these two arrays and copies nothing, so vertices and
            // indices must outlive the mesh and the shape built on it. Strides are in bytes: three
            // ints per triangle, three floats per vertex.
            btTriangleIndexVertexArray mesh(static_cast<int>(indices.size() / 3), indices.data(), 3 * sizeof(int),
                                            static_cast<int>(vertices.size() / 3), vertices.data(),
                                            3 * sizeof(float));
            // The last argument builds the shape's own tree, which the edge generation below
            // searches to find the neighbours of each triangle.
            btBvhTriangleMeshShape bullet(&mesh, true, true);
            btTriangleInfoMap edges;
            btGenerateInternalEdgeInfo(&bullet, &edges);
            // A fatal check inside the helper only returns from the helper. This wrapper ends the
            // test too, instead of repeating the mismatch for every later mesh.
            ASSERT_NO_FATAL_FAILURE(test::ExpectSameEdges(*built->surface->edges, edges));
            ++meshes;
            marked += edges.size();
        }
        // Guards against an empty pass: without these totals, a track with no meshes or no marked
        // edges would compare nothing and succeed.
        EXPECT_GT(meshes, 2);
        EXPECT_GT(marked, 1000);
    }
}

TEST(TrackScene, TheOpponentCountFollowsTheTrackUnlessAskedAndStopsAtTheGrid)
{
    test::RaceEnvironment env;
    const TrackDefinition track = LoadTrackById(1);
    struct Case {
        std::optional<int> asked;
        size_t expected;
    } cases[] = {{std::nullopt, static_cast<size_t>(track.opponents.count)}, {0, 0}, {3, 3},
                 {99, track.grid.size()}};
    // An unset request takes the file's count, while 0 is a real request for an empty grid. Asking
    // for 99 yields one car per grid slot and no error.
    for (const Case& c : cases) {
        // A new scene for each case, so cars from the previous build are not present.
        test::SceneRunner run;
        TrackSceneOptions options;
        options.opponents = c.asked;
        EXPECT_EQ(BuildTrackScene(run.scene(), track, options).opponentCars.size(), c.expected);
    }
}

TEST(TrackScene, ATrackAskingForACarTheGarageLacksIsRefused)
{
    test::RaceEnvironment env;
    TrackDefinition track = LoadTrackById(1);
    // The first entry is a valid car and the second is not, so the message must give index 1 as
    // well as the car number.
    track.opponents.cars = {0, 99};
    test::SceneRunner run;
    try {
        BuildTrackScene(run.scene(), track);
        ADD_FAILURE() << "built";
    } catch (const TrackDefinitionError& e) {
        EXPECT_NE(std::string(e.what()).find("opponents.cars[1] is car 99"), std::string::npos) << e.what();
    }
    EXPECT_THROW(LoadTrackById(999), TrackDefinitionError);
}

}  // namespace
}  // namespace wl

namespace wl {
namespace {

TEST(TrackScene, AJumpRisesToItsLipAndSlopesBackDownToTheRoad)
{
    test::RaceEnvironment env;
    TrackDefinition track = LoadTrackById(4);
    RampDefinition ramp;
    // The ramp starts at s = 200 and rises over 8 m to 208, stays level for 2 m to 210, then
    // slopes down over 10 m to 220. So 204 and 215 are the midpoints of the slopes, where half of
    // 0.6 m is 0.3 m.
    ramp.at = {200.f, 0.f};
    ramp.length = 8.f;
    ramp.width = track.roadWidth;
    ramp.height = 0.6f;
    ramp.top = 2.f;
    ramp.down = 10.f;
    // Replaces the track's own ramps, so the new one is the first in the list and is named Ramp1.
    track.ramps = {ramp};
    // The probe below takes whatever it hits first, so an obstacle on the centre line could be
    // measured in place of the ramp.
    track.obstacles.clear();
    test::SceneRunner run;
    const TrackScene built = BuildTrackScene(run.scene(), track);
    // Gives the height above the centre line, not above zero, so slopes in the track itself do not
    // affect the figures. The ray covers 3 m above the line to 3 m below it.
    auto heightAt = [&](float s) {
        const Vec3 p = built.circuit->GetRoutePosition(s);
        RaycastHit hit;
        EXPECT_TRUE(Physics::Raycast(run.scene(), p + Vec3(0.f, 3.f, 0.f), Vec3(0.f, -1.f, 0.f), hit, 6.f));
        return std::pair(hit.point.y - p.y, hit.collider->gameObject().name);
    };
    EXPECT_EQ(heightAt(190.f).second, "Road");
    EXPECT_NEAR(heightAt(204.f).first, 0.3f, 0.05f);   // halfway up
    EXPECT_NEAR(heightAt(209.f).first, 0.6f, 0.02f);   // on the top
    EXPECT_EQ(heightAt(209.f).second, "Ramp1");
    EXPECT_NEAR(heightAt(215.f).first, 0.3f, 0.05f);   // halfway down the landing slope
    // 5 m past the foot of the landing slope, so the ramp must have ended and left the plain road.
    EXPECT_EQ(heightAt(225.f).second, "Road");
}

}  // namespace
}  // namespace wl
