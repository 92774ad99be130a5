#include "platform/core/Math.h"
#include "platform/core/Random.h"

#include <gtest/gtest.h>

namespace wl {
namespace {

// The quick atan, heading and remainder stand in for std::atan, EulerAngles and
// std::fmod on hot paths.
TEST(Math, QuickAtanYawAndRemainderAgreeWithTheFullFunctions)
{
    for (float x : {0.f, -0.f, 1e-7f, 0.3f, -0.99f, 1.f, -1.f, 1.0001f, 7.5f, -300.f, 1e20f, -INFINITY})
        EXPECT_NEAR(math::Atan(x), std::atan(x), 2e-7f) << x;
    Random::InitState(3);
    for (int i = 0; i < 2000; ++i) {
        const Quat q = math::Euler(Random::Range(-180.f, 180.f), Random::Range(-180.f, 180.f), Random::Range(-180.f, 180.f));
        EXPECT_EQ(math::Yaw(q), math::EulerAngles(q).y) << i;
    }
    for (float y : {360.f, 6.2831853f, 0.37f})
        for (float x : {0.f, 1e-6f, 0.3f * y, y, 1.5f * y, 2.f * y, 7.25f * y, -0.3f * y, -y, -1.9f * y, -2.f * y, -9.5f * y}) {
            EXPECT_EQ(math::FMod(x, y), std::fmod(x, y)) << x << " mod " << y;  // -y gives +0 for −0: equal
        }
    for (float pitch : {90.f, -90.f}) {  // looking straight up or down
        const Quat q = math::Euler(pitch, 30.f, 0.f);
        EXPECT_EQ(math::Yaw(q), math::EulerAngles(q).y) << pitch;
    }
}

}  // namespace
}  // namespace wl
