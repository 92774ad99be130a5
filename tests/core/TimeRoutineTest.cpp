/*
 * Checks time and the things that depend on it, then the curve, noise and random helpers. Scene
 * tests step frames of a chosen length and compare frame numbers or step counts, so waits are
 * measured without a real clock. Time is static state: the frame count and scale carry through a
 * test, and the fixture puts the scale back to 1 afterwards. The curve, noise and random tests are
 * plain calls that need no scene.
 */
#include "platform/core/Curve.h"
#include "platform/core/Noise.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace wl;

namespace {

struct Timed : Component {
    std::vector<int64_t> marks;  // frame numbers at which each step ran
    // Read when each wait begins, so the test has to set it before Start launches the routine.
    bool realTime = false;
    void Start() override { StartCoroutine(Run()); }
    // Marks once on starting and once after each of two one-second waits, so a finished run holds
    // three marks, such as 1, 51 and 101.
    Routine Run()
    {
        marks.push_back(Time::frameCount());
        for (int i = 0; i < 2; ++i) {
            if (realTime)
                co_await WaitForSecondsRealtime{1.f};
            else
                co_await WaitForSeconds{1.f};
            marks.push_back(Time::frameCount());
        }
    }
};

class TimeTest : public ::testing::Test {
protected:
    // Several tests leave the scale changed if an assertion ends them early; restoring it here
    // keeps that from slowing or stopping the next test.
    void TearDown() override { Time::SetTimeScale(1.f); }
};

}  // namespace

TEST_F(TimeTest, GameTimeWaitsFollowTheTimeScaleAndRealTimeWaitsDoNot)
{
    test::SceneRunner run;
    Timed* game = nullptr;
    Timed* real = nullptr;
    run.Build([&](Scene& s) {
        game = &s.CreateGameObject("G").AddComponent<Timed>();
        real = &s.CreateGameObject("R").AddComponent<Timed>();
        real->realTime = true;
    });
    run.Step();  // frame 1: both routines start
    // 50 frames of 0.02 s make one second, so the wait begun in frame 1 ends in frame 51.
    run.Step(50);  // one second later: first wait over for both
    EXPECT_EQ(game->marks, (std::vector<int64_t>{1, 51}));
    EXPECT_EQ(real->marks, (std::vector<int64_t>{1, 51}));

    Time::SetTimeScale(0.f);
    // Frames 52 to 151 run with game time stopped. The real-time wait begun in frame 51 still ends
    // in frame 101, and that routine finishes.
    run.Step(100);
    EXPECT_EQ(game->marks.size(), 2u);  // game time stands still
    EXPECT_EQ(real->marks, (std::vector<int64_t>{1, 51, 101}));
    EXPECT_EQ(game->runningRoutineCount(), 1);
    EXPECT_EQ(real->runningRoutineCount(), 0);

    Time::SetTimeScale(1.f);
    run.Step(50);
    // The second game wait had used up nothing before the pause, so it needs the whole of frames
    // 152 to 201.
    EXPECT_EQ(game->marks, (std::vector<int64_t>{1, 51, 201}));
}

TEST_F(TimeTest, FixedStepsFollowScaledTimeAndStopAtScaleZero)
{
    struct Fixed : Component {
        int steps = 0;
        void FixedUpdate() override
        {
            ++steps;
            // Inside FixedUpdate, deltaTime reads as the fixed step, not as the length of the
            // frame.
            EXPECT_FLOAT_EQ(Time::deltaTime(), Time::fixedDeltaTime);
        }
    };
    test::SceneRunner run;
    Fixed* f = nullptr;
    run.Build([&](Scene& s) { f = &s.CreateGameObject("F").AddComponent<Fixed>(); });
    run.Step(10);
    EXPECT_EQ(f->steps, 10);
    Time::SetTimeScale(0.f);
    run.Step(10);
    EXPECT_EQ(f->steps, 10);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.02f);
    Time::SetTimeScale(0.5f);
    run.Step(10);
    // At half speed, 10 frames give 10 * 0.01 = 0.1 s of game time, which is 5 fixed steps on top
    // of the 10.
    EXPECT_EQ(f->steps, 15);
    Time::SetTimeScale(1.f);
    run.Step(1, 1.0);  // a long frame adds at most maximumDeltaTime of game time
    // Without the cap, one second would run 50 steps. 16 steps of 0.02 s cover 0.32 s, the whole
    // steps that fit in the allowed time.
    EXPECT_EQ(f->steps, 15 + 16);
}

TEST_F(TimeTest, RoutinesStopWithTheirComponent)
{
    test::SceneRunner run;
    Timed* t = nullptr;
    run.Build([&](Scene& s) { t = &s.CreateGameObject("T").AddComponent<Timed>(); });
    run.Step();
    EXPECT_EQ(t->runningRoutineCount(), 1);
    // The object is only deactivated, so t stays valid and can be asked for its count right away,
    // without another frame.
    t->gameObject().SetActive(false);
    EXPECT_EQ(t->runningRoutineCount(), 0);
}

TEST(Stopwatch, MeasuresRealTimeOnTheInjectedClock)
{
    Stopwatch w;
    w.Start();
    // BeginFrame moves the clock by the given seconds: two calls make 0.5 s. The 1.0 s passed
    // after Stop must not be added.
    Time::BeginFrame(0.25);
    Time::BeginFrame(0.25);
    EXPECT_NEAR(w.elapsedSeconds(), 0.5, 1e-9);
    w.Stop();
    Time::BeginFrame(1.0);
    EXPECT_NEAR(w.elapsedSeconds(), 0.5, 1e-9);
    w.Reset();
    EXPECT_EQ(w.elapsedMilliseconds(), 0);
}

TEST(Curve, HermiteBetweenKeysAndHeldOutside)
{
    AnimationCurve flat{{0.f, 2.f, 0.f, 0.f}, {10.f, 4.f, 0.f, 0.f}};
    EXPECT_FLOAT_EQ(flat.Evaluate(-5.f), 2.f);
    EXPECT_FLOAT_EQ(flat.Evaluate(0.f), 2.f);
    EXPECT_FLOAT_EQ(flat.Evaluate(5.f), 3.f);  // symmetric ease
    EXPECT_FLOAT_EQ(flat.Evaluate(10.f), 4.f);
    EXPECT_FLOAT_EQ(flat.Evaluate(50.f), 4.f);
    // A quarter of the way in, the zero-tangent Hermite weight is 3 * 0.25^2 - 2 * 0.25^3 =
    // 0.15625, giving 2 + 2 * 0.15625 = 2.3125, below the 2.5 of a straight line.
    EXPECT_LT(flat.Evaluate(2.5f), 2.5f);  // flat tangents ease in

    AnimationCurve line = AnimationCurve::Linear(0.f, 0.f, 100.f, 50.f);
    for (float x : {0.f, 12.5f, 50.f, 99.f}) EXPECT_NEAR(line.Evaluate(x), x / 2.f, 1e-4f);

    AnimationCurve three{{0.f, 0.f, 0.f, 1.f}, {1.f, 1.f, 1.f, 0.f}, {2.f, 0.f, 0.f, 0.f}};
    EXPECT_FLOAT_EQ(three.Evaluate(1.f), 1.f);
    EXPECT_GT(three.Evaluate(1.5f), 0.f);
    // A curve without keys evaluates to 0.
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(3.f), 0.f);
}

TEST(Noise, PerlinStaysInUnitRangeAndIsSmooth)
{
    // Started the wrong way round so that the first sample replaces both.
    float lo = 1.f, hi = 0.f;
    for (int i = 0; i < 2000; ++i) {
        float x = i * 0.137f, y = i * 0.071f;
        float n = PerlinNoise(x, y);
        lo = std::min(lo, n);
        hi = std::max(hi, n);
        EXPECT_NEAR(PerlinNoise(x + 0.001f, y), n, 0.01f);
    }
    EXPECT_GE(lo, 0.f);
    EXPECT_LE(hi, 1.f);
    // A constant 0.5 would pass the range and smoothness checks; these two demand that the noise
    // really varies.
    EXPECT_LT(lo, 0.3f);
    EXPECT_GT(hi, 0.7f);
    // Gradient noise vanishes at whole-number coordinates, which is the middle of the 0 to 1
    // range.
    EXPECT_FLOAT_EQ(PerlinNoise(3.f, 7.f), 0.5f);
}

TEST(RandomGen, SameSeedSameSequence)
{
    Random::InitState(7);
    std::vector<int> a;
    for (int i = 0; i < 20; ++i) a.push_back(Random::Range(0, 1000));
    Random::InitState(7);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 1000), a[static_cast<size_t>(i)]);
    // An empty integer range returns its lower end.
    EXPECT_EQ(Random::Range(5, 5), 5);
    for (int i = 0; i < 100; ++i) {
        float f = Random::Range(-1.f, 1.f);
        EXPECT_GE(f, -1.f);
        EXPECT_LE(f, 1.f);
    }
}

TEST_F(TimeTest, WaitUntilResumesWhenTheConditionHolds)
{
    struct Waiter : Component {
        bool flag = false;
        int after = 0;
        void Start() override { StartCoroutine(Run()); }
        Routine Run()
        {
            // The condition captures this and reads flag anew when it is polled, so setting the
            // flag from the test is enough; the next frame resumes the routine.
            co_await WaitUntil{[this] { return flag; }};
            ++after;
        }
    };
    test::SceneRunner run;
    Waiter* w = nullptr;
    run.Build([&](Scene& s) { w = &s.CreateGameObject("W").AddComponent<Waiter>(); });
    run.Step(5);
    EXPECT_EQ(w->after, 0);
    w->flag = true;
    run.Step();
    EXPECT_EQ(w->after, 1);
}
