#include "platform/core/Math.h"
#include "platform/core/Random.h"

#include <gtest/gtest.h>

namespace wl {
namespace {

// The quick atan and heading stand in for std::atan and EulerAngles on hot paths.
TEST(Math, QuickAtanAndYawAgreeWithTheFullFunctions)
{
    for (float x : {0.f, -0.f, 1e-7f, 0.3f, -0.99f, 1.f, -1.f, 1.0001f, 7.5f, -300.f, 1e20f, -INFINITY})
        EXPECT_NEAR(math::Atan(x), std::atan(x), 2e-7f) << x;
    Random::InitState(3);
    for (int i = 0; i < 2000; ++i) {
        const Quat q = math::Euler(Random::Range(-180.f, 180.f), Random::Range(-180.f, 180.f), Random::Range(-180.f, 180.f));
        EXPECT_EQ(math::Yaw(q), math::EulerAngles(q).y) << i;
    }
    for (float pitch : {90.f, -90.f}) {  // looking straight up or down
        const Quat q = math::Euler(pitch, 30.f, 0.f);
        EXPECT_EQ(math::Yaw(q), math::EulerAngles(q).y) << pitch;
    }
}

}  // namespace
}  // namespace wl
