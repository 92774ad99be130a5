#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "samples/CatmullRom.h"
#include "samples/WaypointCircuit.h"
#include "samples/WaypointProgressTracker.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace wl {
namespace {

constexpr float kTol = 0.05f;  // m

void ExpectNear(Vec3 a, Vec3 b, float tol = kTol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

WaypointCircuit& MakeCircuit(Scene& scene, const std::vector<Vec3>& points, bool closed)
{
    auto& c = scene.CreateGameObject("Circuit").AddComponent<WaypointCircuit>();
    c.Build(RouteLine(points, closed));
    return c;
}

TEST(WaypointCircuit, StraightRouteGivesPositionAndDirectionByDistance)
{
    test::SceneRunner run;
    auto& c = MakeCircuit(run.scene(), {{0, 0, 0}, {0, 0, 50}, {0, 0, 100}}, false);
    EXPECT_NEAR(c.length(), 100.f, kTol);
    ExpectNear(c.GetRoutePosition(0.f), {0, 0, 0});
    ExpectNear(c.GetRoutePosition(37.5f), {0, 0, 37.5f});
    ExpectNear(c.GetRouteDirection(37.5f), {0, 0, 1}, 1e-3f);
    ExpectNear(c.GetRouteRight(37.5f), {1, 0, 0}, 1e-3f);
    ExpectNear(c.GetPlacement(20.f, -3.f), {-3, 0, 20});
    // An open route holds distances at its ends, with the end's direction.
    ExpectNear(c.GetRoutePosition(-10.f), {0, 0, 0});
    ExpectNear(c.GetRoutePosition(130.f), {0, 0, 100});
    ExpectNear(c.GetRouteDirection(100.f), {0, 0, 1}, 1e-3f);
    EXPECT_NEAR(c.ClosestDistance({4, 0, 61}), 61.f, kTol);
    EXPECT_NEAR(c.LateralOffset({4, 0, 61}, 61.f), 4.f, kTol);
}

TEST(WaypointCircuit, ClosedCircuitPassesThroughItsPointsAndWraps)
{
    test::SceneRunner run;
    // A square 100 m a side: the smoothed line rounds the corners and passes every point.
    std::vector<Vec3> square{{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}};
    auto& c = MakeCircuit(run.scene(), square, true);
    ASSERT_TRUE(c.closed());
    EXPECT_GT(c.length(), 400.f);  // through every corner, so at least the square's perimeter
    EXPECT_LT(c.length(), 460.f);
    for (Vec3 p : square) {
        float d = c.ClosestDistance(p);
        ExpectNear(c.GetRoutePosition(d), p, 0.1f);
    }
    ExpectNear(c.GetRoutePosition(0.f), square[0]);
    ExpectNear(c.GetRoutePosition(c.length()), square[0], 0.1f);
    // Distances wrap both ways, and so do directions.
    ExpectNear(c.GetRoutePosition(c.length() + 12.f), c.GetRoutePosition(12.f), 1e-3f);
    ExpectNear(c.GetRoutePosition(-12.f), c.GetRoutePosition(c.length() - 12.f), 1e-3f);
    EXPECT_NEAR(c.Wrap(-12.f), c.length() - 12.f, 1e-3f);
    // The route leaves the first point heading for the second (+X) after curving in
    // from the last, and the direction is continuous across the start.
    Vec3 atStart = c.GetRouteDirection(0.f);
    EXPECT_GT(glm::dot(atStart, Vec3(1, 0, 0)), 0.5f);
    EXPECT_GT(glm::dot(c.GetRouteDirection(-0.5f), c.GetRouteDirection(0.5f)), 0.99f);
    // Halfway along the first side it runs along +X, with +Z... to its left.
    float mid = c.ClosestDistance({50, 0, 0});
    ExpectNear(c.GetRouteDirection(mid), {1, 0, 0}, 0.05f);
    ExpectNear(c.GetRouteRight(mid), {0, 0, -1}, 0.05f);
}

TEST(WaypointCircuit, ControlParametersFollowThePoints)
{
    auto samples = SampleCatmullRom({{0, 0, 0}, {0, 0, 10}, {10, 0, 20}}, false, 1.f);
    ASSERT_GE(samples.size(), 3u);
    EXPECT_FLOAT_EQ(samples.front().parameter, 0.f);
    EXPECT_FLOAT_EQ(samples.back().parameter, 2.f);
    for (size_t i = 1; i < samples.size(); ++i) {
        EXPECT_GT(samples[i].parameter, samples[i - 1].parameter);
        EXPECT_LT(glm::distance(samples[i].position, samples[i - 1].position), 1.1f);
    }
}

TEST(WaypointCircuit, ProgressSearchStaysOnTheNearbyPartOfAHairpin)
{
    test::SceneRunner run;
    // Two parallel legs 10 m apart joined by a hairpin.
    auto& c = MakeCircuit(run.scene(), {{0, 0, 0}, {0, 0, 60}, {5, 0, 70}, {10, 0, 60}, {10, 0, 0}}, false);
    Vec3 between{4.5f, 0, 30};  // a car on the first leg, a little wide
    float whole = c.ClosestDistance(between);
    float nearFirstLeg = c.ClosestDistance(between, 28.f, 20.f);
    EXPECT_NEAR(nearFirstLeg, 30.f, 0.5f);
    EXPECT_NEAR(c.ClosestDistance({5.5f, 0, 30}, c.length() - 30.f, 20.f), c.length() - 30.f, 0.5f);
    EXPECT_NEAR(whole, nearFirstLeg, 0.5f);  // the whole search agrees where the first leg is nearer
}

// The windowed search passes over blocks of the route it can rule out; it must still
// give what looking at every segment of the window gives, on a closed circuit (across
// its start too) and on an open route (at its ends too).
// A wavy ring that rises and falls (closed) and a winding open road.
std::pair<std::vector<Vec3>, std::vector<Vec3>> WavyRoutes(int count = 24)
{
    std::vector<Vec3> loop, road;
    for (int i = 0; i < count; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
        const float r = 120.f + 35.f * std::sin(3.f * a);
        loop.push_back({r * std::cos(a), 4.f * std::sin(2.f * a), r * std::sin(a)});
        road.push_back({8.f * static_cast<float>(i), 0.f, 25.f * std::sin(0.7f * static_cast<float>(i))});
    }
    return {loop, road};
}

TEST(WaypointCircuit, WindowedSearchMatchesLookingAtEverySegment)
{
    test::SceneRunner run;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(0.f, 1.f);
    // Circuits of 24 to 27 points: the last run of segments before a circuit's start
    // may be short of a whole block, and the walk across the start must stop there.
    const std::pair<bool, int> routes[] = {{true, 24}, {true, 25}, {true, 26}, {true, 27}, {false, 24}};
    for (const auto& [closed, count] : routes) {
        const auto [loop, road] = WavyRoutes(count);
        const WaypointCircuit& c = MakeCircuit(run.scene(), closed ? loop : road, closed);
        const auto& pts = c.points();
        const auto& d = c.distances();
        const int segments = static_cast<int>(pts.size()) - 1;
        for (int n = 0; n < 400; ++n) {
            const float around = (closed ? -0.5f + 2.f * u(rng) : u(rng)) * c.length();
            const float window = 5.f + 40.f * u(rng);
            const Vec3 on = c.GetRoutePosition(around + (u(rng) - 0.5f) * window);
            const Vec3 p = on + Vec3(12.f * (u(rng) - 0.5f), 2.f * u(rng), 12.f * (u(rng) - 0.5f));
            // Every segment from the window's start for as long as the window lasts.
            float from = around - window, to = around + window;
            if (!closed) {
                from = std::max(from, 0.f);
                to = std::min(to, c.length());
            }
            float wrapped = c.Wrap(from);
            int first = 0;
            while (first + 1 < segments && d[static_cast<size_t>(first) + 1] <= wrapped) ++first;
            float best = INFINITY, expected = 0.f, covered = 0.f;
            for (int k = 0; k < segments && covered <= to - from + 1e-3f; ++k) {
                int i = first + k;
                if (i >= segments) {
                    if (!closed) break;
                    i -= segments;
                }
                const size_t s0 = static_cast<size_t>(i);
                const Vec3 ab = pts[s0 + 1] - pts[s0];
                const float t = glm::clamp(glm::dot(p - pts[s0], ab) / glm::dot(ab, ab), 0.f, 1.f);
                const Vec3 q = pts[s0] + ab * t;
                if (glm::dot(q - p, q - p) < best) {
                    best = glm::dot(q - p, q - p);
                    expected = d[s0] + (d[s0 + 1] - d[s0]) * t;
                }
                covered += d[s0 + 1] - d[s0];
            }
            const float found = c.ClosestDistance(p, around, window);
            ASSERT_NEAR(found, expected, 1e-3f) << (closed ? "circuit" : "open route") << ", case " << n;
            // A hint only speeds the search: the answer to the last bit is the same.
            for (const float hint : {found, expected, u(rng) * c.length(), around + window * 3.f})
                ASSERT_EQ(c.ClosestDistance(p, around, window, hint), found)
                    << (closed ? "circuit" : "open route") << ", case " << n << ", hint " << hint;
        }
    }
}

// A route point finds its segment by stepping from a nearby one: it must land where a
// search of the whole route does, across a circuit's start and past an open route's ends.
TEST(WaypointCircuit, RoutePointsMatchTheWholeRouteSearch)
{
    test::SceneRunner run;
    const auto [loop, road] = WavyRoutes();
    for (bool closed : {true, false}) {
        const WaypointCircuit& c = MakeCircuit(run.scene(), closed ? loop : road, closed);
        for (float d = -3.f; d <= c.length() + 3.f; d += 0.37f) {
            const WaypointCircuit::RoutePoint p = c.GetRoutePoint(d);
            EXPECT_EQ(p.position, c.GetRoutePosition(d)) << d;
            const float ahead = closed ? d + 1.f : std::min(d + 1.f, c.length());
            const float behind = closed ? d - 1.f : std::max(d - 1.f, 0.f);
            const Vec3 along = math::Normalized(c.GetRoutePosition(ahead) - c.GetRoutePosition(behind));
            if (glm::length(along) > 0.5f) ExpectNear(p.direction, along);  // else past an end: the end segment's
        }
    }
}

// A distance lands on the segment a search of every sample's distance gives: at each
// sample's own distance, a hair before and after it, and between.
TEST(WaypointCircuit, EveryDistanceFindsTheSegmentItLiesOn)
{
    test::SceneRunner run;
    const auto [loop, road] = WavyRoutes();
    for (bool closed : {true, false}) {
        const WaypointCircuit& c = MakeCircuit(run.scene(), closed ? loop : road, closed);
        const auto& pts = c.points();
        const auto& dist = c.distances();
        auto expected = [&](float d) {
            size_t i = static_cast<size_t>(std::upper_bound(dist.begin(), dist.end(), d) - dist.begin());
            i = std::min(i == 0 ? 0 : i - 1, pts.size() - 2);
            const float span = dist[i + 1] - dist[i];
            return math::Lerp(pts[i], pts[i + 1], span > 0.f ? (d - dist[i]) / span : 0.f);
        };
        for (size_t k = 0; k + 1 < dist.size(); ++k)
            for (float d : {dist[k], std::nextafter(dist[k], -INFINITY), std::nextafter(dist[k], INFINITY),
                            0.5f * (dist[k] + dist[k + 1])}) {
                if (d < 0.f || d >= c.length()) continue;
                ASSERT_EQ(c.GetRoutePosition(d), expected(d)) << (closed ? "circuit" : "open route") << " at " << d;
            }
    }
}

TEST(WaypointCircuit, SightLinesShortenBeforeCorners)
{
    test::SceneRunner run;
    // 200 m straight, a right-angle corner, 200 m straight.
    auto& c = MakeCircuit(run.scene(), {{0, 0, 0}, {0, 0, 200}, {200, 0, 200}}, false);
    c.ComputeSightLines(3.f, 80.f);
    EXPECT_FLOAT_EQ(c.SightLine(20.f), 80.f);
    float corner = c.ClosestDistance({0, 0, 200});
    EXPECT_LT(c.SightLine(corner - 10.f), 40.f);
    EXPECT_GE(c.SightLine(corner - 10.f), 2.f);
    EXPECT_FLOAT_EQ(c.SightLine(corner + 60.f), 80.f);
}

TEST(WaypointProgressTracker, KeepsTheTargetAheadOfTheCarFacingAlongTheRoute)
{
    test::SceneRunner run;
    WaypointCircuit* circuit = nullptr;
    WaypointProgressTracker* tracker = nullptr;
    GameObject* car = nullptr;
    GameObject* target = nullptr;
    run.Build([&](Scene& s) {
        // A stadium loop starting halfway along its first straight.
        circuit = &MakeCircuit(s, {{0, 0, 0}, {0, 0, 150}, {60, 0, 210}, {120, 0, 150}, {120, 0, -50}, {60, 0, -110}, {0, 0, -50}}, true);
        target = &s.CreateGameObject("Target");
        car = &s.CreateGameObject("Car");
        car->transform().SetPosition({1, 0, 10});
        tracker = &car->AddComponent<WaypointProgressTracker>();
        tracker->circuit = circuit;
        tracker->target = &target->transform();
    });
    run.Step();
    EXPECT_NEAR(tracker->progressDistance, 10.f, 0.1f);
    EXPECT_NEAR(glm::distance(target->transform().position(), circuit->GetRoutePosition(tracker->progressDistance + tracker->LookAhead())), 0.f, 1e-3f);
    EXPECT_GT(target->transform().position().z, 10.f + tracker->minimumLookAhead - 0.1f);
    ExpectNear(target->transform().forward(), circuit->GetRouteDirection(tracker->progressDistance + tracker->LookAhead()), 1e-3f);

    // Driving on at 20 m/s the target moves further ahead.
    float standingLookAhead = tracker->LookAhead();
    for (int i = 0; i < 50; ++i) {
        car->transform().Translate({0, 0, 20.f * Time::fixedDeltaTime});
        run.Step();
    }
    EXPECT_NEAR(tracker->speed, 20.f, 0.5f);
    EXPECT_NEAR(tracker->progressDistance, 30.f, 0.2f);
    EXPECT_GT(tracker->LookAhead(), standingLookAhead);

    // Around the circuit and across its start the progress keeps counting up.
    const float lap = circuit->length();
    for (float d = 30.f; d < lap + 40.f; d += 0.4f) {
        car->transform().SetPosition(circuit->GetRoutePosition(d));
        run.Step();
    }
    EXPECT_NEAR(tracker->progressDistance, lap + 40.f, 1.f);
}

}  // namespace
}  // namespace wl
