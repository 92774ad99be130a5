#pragma once
// Two inner-edge maps (Bullet's btTriangleInfoMap) hold the same triangles with the
// same flags and angles, to the last bit. For tests of worlds with triangle meshes.
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <gtest/gtest.h>

namespace wl::test {

inline void ExpectSameEdges(const btTriangleInfoMap& ours, const btTriangleInfoMap& bullets)
{
    ASSERT_EQ(ours.size(), bullets.size());
    for (int i = 0; i < bullets.size(); ++i) {
        const btTriangleInfo* mine = ours.find(bullets.getKeyAtIndex(i));
        const btTriangleInfo& theirs = *bullets.getAtIndex(i);
        ASSERT_TRUE(mine);
        ASSERT_EQ(mine->m_flags, theirs.m_flags);
        ASSERT_EQ(mine->m_edgeV0V1Angle, theirs.m_edgeV0V1Angle);
        ASSERT_EQ(mine->m_edgeV1V2Angle, theirs.m_edgeV1V2Angle);
        ASSERT_EQ(mine->m_edgeV2V0Angle, theirs.m_edgeV2V0Angle);
    }
}

}  // namespace wl::test
