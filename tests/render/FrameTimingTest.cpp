#include "platform/render/DynamicResolution.h"
#include "platform/render/FrameOverlay.h"

#include <gtest/gtest.h>

namespace wl::test {
namespace {

// Frames whose busy time follows the pixels drawn: `full` s at a scale of 1.
float Settle(DynamicResolution& d, double full, float scale, int frames)
{
    for (int i = 0; i < frames; ++i) scale = d.Update(full * scale * scale, scale);
    return scale;
}

TEST(DynamicResolution, HoldsTheTargetWithinThePlayersScale)
{
    struct Case {
        double full;    // s a frame takes at full scale
        float highest;  // the player's scale
        float lowest, highestReached;
    } cases[] = {
        {0.008, 1.f, 1.f, 1.f},     // room to spare: full scale stays
        {0.008, 0.7f, 0.7f, 0.7f},  // never above the player's choice
        {0.030, 1.f, 0.7f, 0.8f},   // twice the budget: about 1/sqrt(2)
        {0.200, 1.f, 0.5f, 0.5f},   // hopeless: the floor, no lower
    };
    for (const Case& c : cases) {
        DynamicResolution d;
        d.highest = c.highest;
        const float scale = Settle(d, c.full, 1.f, 600);
        EXPECT_GE(scale, c.lowest) << c.full;
        EXPECT_LE(scale, c.highestReached) << c.full;
        if (c.full * scale * scale > d.targetSeconds * 1.1 && scale > d.lowest)
            ADD_FAILURE() << "frames still run long at " << scale << " for " << c.full;
    }
}

TEST(DynamicResolution, RaisesTheScaleAgainWhenFramesGetCheap)
{
    DynamicResolution d;
    float scale = Settle(d, 0.05, 1.f, 300);
    EXPECT_LE(scale, 0.6f);
    scale = Settle(d, 0.006, scale, 900);  // the heavy scene is gone
    EXPECT_FLOAT_EQ(scale, 1.f);
}

TEST(FrameOverlay, AveragesHalfASecondOfFrames)
{
    FrameOverlay overlay;
    FrameSample f;
    f.simulation = 0.001;
    f.render3d = 0.010;
    f.widgets = 0.002;
    f.present = 0.003;
    f.total = 0.02;
    f.drawCalls = 120;
    f.triangles = 45600;
    f.renderScale = 0.85f;
    f.dynamicResolution = true;
    for (int i = 0; i < 24; ++i) overlay.Record(f);
    EXPECT_TRUE(overlay.text().empty()) << "less than half a second so far";
    overlay.Record(f);
    EXPECT_EQ(overlay.text(),
              "50 fps  20.0 ms\nsim 1.0  3-D 10.0  widgets 2.0  present 3.0 ms\n120 draw calls  45.6k triangles\n"
              "3-D scale 85 % (dynamic)");
}

}  // namespace
}  // namespace wl::test
