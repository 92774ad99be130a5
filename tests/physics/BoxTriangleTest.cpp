#include "platform/physics/PhysicsWorldImpl.h"

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <gtest/gtest.h>

#include <random>

namespace wl {
namespace {

// Distance between a box's core and a triangle, as Bullet's closest-point search finds it.
float GjkDistance(const btVector3& half, const btTransform& pose, const btVector3 (&t)[3])
{
    btBoxShape box(half);
    box.setMargin(0.f);
    btTriangleShape triangle(t[0], t[1], t[2]);
    triangle.setMargin(0.f);
    btVoronoiSimplexSolver simplex;
    btGjkPairDetector gjk(&box, &triangle, &simplex, nullptr);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = pose;
    input.m_transformB.setIdentity();
    btPointCollector result;
    gjk.getClosestPoints(input, result, nullptr);
    return result.m_hasResult ? result.m_distance : -1.f;
}

// What the box-against-mesh shortcut relies on: a triangle said to be clear of a box by
// some distance is at least that far from it, whatever their poses.
TEST(BoxClearOfTriangle, NeverSaysClearWhatIsWithinTheDistance)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(-1.f, 1.f);
    int clear = 0, near = 0;
    for (int i = 0; i < 4000; ++i) {
        const btVector3 half(0.2f + std::fabs(unit(rng)), 0.2f + std::fabs(unit(rng)), 0.5f + 2.f * std::fabs(unit(rng)));
        btQuaternion turn(btVector3(unit(rng), unit(rng), unit(rng)).normalized(), 3.2f * unit(rng));
        const btTransform pose(turn, btVector3(2.f * unit(rng), 2.f * unit(rng), 2.f * unit(rng)));
        btVector3 t[3];
        const btVector3 centre(4.f * unit(rng), 4.f * unit(rng), 4.f * unit(rng));
        for (auto& corner : t) corner = centre + btVector3(3.f * unit(rng), 0.3f * unit(rng), 3.f * unit(rng));
        const float distance = 0.05f + 0.5f * std::fabs(unit(rng));
        if (!BoxClearOfTriangle(half, pose, t, distance)) {
            ++near;
            continue;
        }
        ++clear;
        const float gjk = GjkDistance(half, pose, t);
        ASSERT_GE(gjk, distance) << "case " << i;
    }
    // Both answers came up often enough to mean something.
    EXPECT_GT(clear, 1000);
    EXPECT_GT(near, 200);
}

// A road triangle just under a car's floor is near; one a metre below, or off to the
// side of a turned car, is clear.
TEST(BoxClearOfTriangle, ATriangleUnderOrBesideABox)
{
    const btVector3 half(0.9f, 0.3f, 2.f);
    const btTransform level(btQuaternion::getIdentity(), btVector3(0.f, 0.5f, 0.f));
    const btVector3 road[3] = {{-5.f, 0.f, -5.f}, {5.f, 0.f, -5.f}, {0.f, 0.f, 5.f}};
    EXPECT_FALSE(BoxClearOfTriangle(half, level, road, 0.25f));  // 0.2 m below the floor
    EXPECT_TRUE(BoxClearOfTriangle(half, level, road, 0.15f));
    const btVector3 wall[3] = {{3.f, 0.f, -1.f}, {3.f, 2.f, -1.f}, {3.f, 0.f, 1.f}};
    const btTransform turned(btQuaternion(btVector3(0, 1, 0), 0.3f), btVector3(0.f, 0.5f, 0.f));
    EXPECT_TRUE(BoxClearOfTriangle(half, turned, wall, 0.1f));
    EXPECT_FALSE(BoxClearOfTriangle(half, turned, wall, 3.f));
}

}  // namespace
}  // namespace wl
