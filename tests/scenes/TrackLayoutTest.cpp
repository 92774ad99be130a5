// A track's shape comes from its file alone; the opponents' route is the same line.
#include "RaceEnvironment.h"

#include "samples/WaypointCircuit.h"
#include "scenes/TrackCatalogue.h"
#include "scenes/TrackScene.h"
#include "scenes/TrackSceneGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wl {
namespace {

TEST(TrackLayout, TheRoadFollowsTheTrackFilesCentreLineAndBanking)
{
    // A square circuit, 120 m a side, its second corner banked 10 degrees.
    TrackDefinition track;
    track.closed = true;
    track.roadWidth = 10.f;
    track.centreLine = {{{0, 0, 0}, 0.f}, {{120, 0, 0}, 0.f}, {{120, 2, 120}, 10.f}, {{0, 0, 120}, 0.f}};
    const TrackLayout layout(track);
    const RouteLine& line = layout.centreLine();
    ASSERT_TRUE(line.closed());
    EXPECT_GT(line.length(), 400.f);

    for (const CentreLinePoint& p : track.centreLine) {
        SCOPED_TRACE(p.bank);
        const float s = line.ClosestDistance(p.position);
        const TrackFrame f = layout.FrameAt(s);
        EXPECT_LT(glm::distance(f.position, p.position), 0.01f);
        EXPECT_NEAR(layout.BankAt(s), p.bank, 0.01f);
        // Positive banking lifts the left edge: the road's right axis dips by the bank.
        EXPECT_NEAR(glm::degrees(std::asin(-f.right.y)), p.bank, 0.1f);
        const Vec3 left = layout.SurfacePoint(s, -layout.halfRoad());
        EXPECT_NEAR(glm::distance(left, p.position), 5.f, 0.01f);
    }
    // The bounds are the line's, and the road mesh covers the whole route.
    EXPECT_NEAR(layout.boundsMax().y, 2.f, 0.01f);
    EXPECT_FALSE(layout.Road().empty());
    EXPECT_FALSE(layout.Barrier(-1).empty());
}

TEST(TrackLayout, TheOpponentsRouteIsTheLineTheRoadIsLaidAlong)
{
    test::RaceEnvironment env;
    for (const TrackDefinition& track : TrackCatalogue()) {
        SCOPED_TRACE(track.name);
        test::SceneRunner run(track.sceneName);
        const TrackScene built = BuildTrackScene(run.scene(), track);
        const TrackLayout layout(track);
        const RouteLine& laid = layout.centreLine();
        ASSERT_NE(built.circuit, nullptr);
        EXPECT_EQ(built.circuit->closed(), laid.closed());
        EXPECT_EQ(built.circuit->points(), laid.points());
        EXPECT_EQ(built.circuit->distances(), laid.distances());
        EXPECT_TRUE(built.circuit->hasSightLines());
    }
}

}  // namespace
}  // namespace wl
