/*
 * Plays the race from the start button through the countdown and the clock to its outcome, in a
 * scene stepped 0.02 s at a time. The countdown's last step sets StaticVars::start, which lets the
 * clock run and the pause work; the controller then turns the outcome flags into one result image
 * and sets gameOver. These flags are static and survive a scene, so they have to be set after the
 * first step, when the controller has cleared them.
 */
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "race/Chronometer.h"
#include "race/Countdown.h"
#include "race/GameController.h"
#include "race/Pause.h"
#include "flags/StaticVars.h"
#include "scenes/RaceSpineScene.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace wl;

namespace {

class RaceSpine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Static values left by an earlier test would otherwise still hold while the new scene is
        // being built.
        StaticVars::RestoreVars();
        Pause::gameIsPaused = false;
        run.Build([](Scene& s) { BuildRaceSpineScene(s); });
        run.Step();
    }
    // The time scale is global, and one test sets it to 0.
    void TearDown() override { Time::SetTimeScale(1.f); }

    // Passing true finds hidden objects too, so Shown can report false for a panel that is
    // switched off.
    GameObject& Obj(const char* name) { return *run.scene().Find(name, true); }
    bool Shown(const char* name) { return Obj(name).activeInHierarchy(); }
    float Alpha(const char* name) { return Obj(name).GetComponent<CanvasGroup>()->alpha; }
    std::string ClockText() { return run.scene().FindObjectOfType<Chronometer>()->txtTime->text; }
    void PressStart() { ASSERT_TRUE(UIOf(run.scene()).Click("BtnStart")); }

    test::SceneRunner run{"RaceSpine"};
};

}  // namespace

TEST_F(RaceSpine, NothingMovesBeforeTheStartControl)
{
    // 300 steps are 6 s, longer than the whole countdown would take.
    run.Step(300);
    EXPECT_FALSE(StaticVars::start);
    EXPECT_EQ(ClockText(), "1:00");
    EXPECT_FLOAT_EQ(run.scene().FindObjectOfType<Chronometer>()->time, 60.f);
    run.scene().FindObjectOfType<Pause>()->PauseGame();  // ignored before go
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    EXPECT_FALSE(Pause::gameIsPaused);
    EXPECT_TRUE(Shown("StartPanel"));
}

TEST_F(RaceSpine, CountdownStepsOpacitiesAndRelease)
{
    LogCapture log;
    PressStart();
    EXPECT_FALSE(Shown("StartPanel"));
    struct Expect {
        const char* shown;
        float alpha;
    };
    // The first step runs at once; each later one a second of game time after.
    const Expect steps[] = {{"Number3", 0.4f}, {"Number2", 0.6f}, {"Number1", 0.8f}, {"Go", 1.0f}};
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            // 49 steps are 0.98 s, and the fiftieth completes the second.
            run.Step(49);
            EXPECT_FALSE(Shown(steps[i].shown)) << "too early: " << steps[i].shown;
            run.Step(1);
        }
        // Comparing addresses expects just the current step's object to be visible and the others
        // hidden.
        for (const auto& e : steps) EXPECT_EQ(Shown(e.shown), &e == &steps[i]) << e.shown;
        EXPECT_FLOAT_EQ(Alpha("CarUI"), steps[i].alpha);
        EXPECT_FLOAT_EQ(Alpha("ChronometerUI"), steps[i].alpha);
        EXPECT_EQ(StaticVars::start, i == 3);
    }
    // Go stays for 100 steps, which is 2 s.
    run.Step(99);
    EXPECT_TRUE(Shown("Go"));
    run.Step(1);
    EXPECT_FALSE(Shown("Go"));
    EXPECT_EQ(log.Count("var True"), 1);
}

TEST_F(RaceSpine, CountdownStandsStillAtTimeScaleZero)
{
    PressStart();
    Time::SetTimeScale(0.f);
    // 500 steps would be 10 s at normal speed; at scale 0 the countdown gains nothing from them.
    run.Step(500);
    EXPECT_TRUE(Shown("Number3"));
    Time::SetTimeScale(1.f);
    run.Step(50);
    EXPECT_TRUE(Shown("Number2"));
}

TEST(ChronometerFormat, MinutesAndPaddedSeconds)
{
    // Seconds are cut off, not rounded: 59.98 shows 0:59 and 9.99 shows 0:09. Minutes are not
    // padded.
    const std::pair<float, const char*> cases[] = {
        {60.f, "1:00"}, {59.98f, "0:59"}, {0.4f, "0:00"}, {9.99f, "0:09"}, {61.5f, "1:01"}, {600.f, "10:00"}};
    for (auto [t, text] : cases) EXPECT_EQ(Chronometer::Format(t), text) << t;
}

TEST_F(RaceSpine, ClockCountsFromOneMinuteAndTimesOut)
{
    StaticVars::start = true;  // as the countdown's go does
    run.Step();
    // One step takes 60 to 59.98, so the display leaves 1:00 at once.
    EXPECT_EQ(ClockText(), "0:59");
    auto* chrono = run.scene().FindObjectOfType<Chronometer>();
    EXPECT_NEAR(chrono->time, 59.98f, 1e-4f);

    chrono->time = -2.f;  // an opponent's penalty took it below zero
    // The text stops at 0:00 even though the time is negative.
    run.Step();
    EXPECT_TRUE(StaticVars::OutOfTime);
    EXPECT_EQ(ClockText(), "0:00");
    EXPECT_TRUE(StaticVars::gameOver);  // the controller showed the time-out
    EXPECT_TRUE(Shown("OutOfTimeImage"));
    float frozen = chrono->time;
    run.Step(10);
    EXPECT_FLOAT_EQ(chrono->time, frozen);  // the clock stops once the race is over
}

TEST_F(RaceSpine, OutcomeCheckOrderAndAtMostOnce)
{
    struct Case {
        bool destroyed, outOfTime, complete;
        const char* shown;
    };
    // Each row raises two flags to show which wins: destroyed comes before out of time, and both
    // come before a completed race.
    const Case cases[] = {
        {true, true, false, "GameOverImage"},
        {false, true, true, "OutOfTimeImage"},
        {true, false, true, "GameOverImage"},
    };
    for (const auto& c : cases) {
        EngineScope fresh;
        test::SceneRunner r("RaceSpine");
        r.Build([](Scene& s) { BuildRaceSpineScene(s); });
        r.Step();
        // Set only after the step above, in which the controller starts and clears the flags.
        StaticVars::start = true;
        StaticVars::playerDestroyed = c.destroyed;
        StaticVars::OutOfTime = c.outOfTime;
        StaticVars::RaceComplete = c.complete;
        r.Step();
        EXPECT_TRUE(StaticVars::gameOver);
        EXPECT_TRUE(r.scene().Find(c.shown)) << c.shown;
        const char* other = std::string(c.shown) == "GameOverImage" ? "OutOfTimeImage" : "GameOverImage";
        EXPECT_FALSE(r.scene().Find(other)) << other;
        EXPECT_FALSE(r.scene().Find("CarUI"));
        // A flag raised later shows nothing more.
        StaticVars::OutOfTime = true;
        r.Step(3);
        EXPECT_FALSE(r.scene().Find(other));
    }
}

TEST_F(RaceSpine, RestartingKeepsOldFlagsUntilTheNewControllerStarts)
{
    StaticVars::start = true;
    StaticVars::playerDestroyed = true;
    run.Step();
    ASSERT_TRUE(StaticVars::gameOver);
    test::SceneRunner again("RaceSpine");
    again.Build([](Scene& s) { BuildRaceSpineScene(s); });
    // Building alone starts nothing; the first step does, and the old result must be gone before
    // it could be shown.
    EXPECT_TRUE(StaticVars::gameOver);  // a reload by itself clears nothing
    again.Step();
    EXPECT_FALSE(StaticVars::gameOver || StaticVars::start || StaticVars::playerDestroyed);
    EXPECT_FALSE(again.scene().Find("GameOverImage"));
}
