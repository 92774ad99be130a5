// What the player sees at the end of a real race scene: the finished car stops
// and takes no more damage, so the HUD agrees with the result card; an opponent
// crossing the line first is named by the clock with the seconds it took.
#include "RaceEnvironment.h"

#include "flags/StaticVars.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "race/CarSpawn.h"
#include "race/Chronometer.h"
#include "race/FinishLine.h"
#include "scenes/SceneList.h"
#include "scenes/TrackScene.h"
#include "vehicles/WheelVehicle.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace wl;

namespace {

Scene& S() { return *SceneManager::ActiveScene(); }
void Frames(int n)
{
    for (int i = 0; i < n; ++i) SceneManager::Frame(0.02);
}
std::string TextOf(const char* name) { return S().Find(name, true)->GetComponent<Text>()->text; }

class RaceEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        TrackSceneOptions options;
        options.autopilot = true;
        SetRegisteredRaceOptions(options);
        // Boot places the game database first, as a player's start does.
        ASSERT_TRUE(SceneManager::LoadSceneNow("Boot"));
        Frames(1);
        Settings::SetInt("CarSelected", 2);  // a car the autopilot finishes the first track with
        ASSERT_TRUE(SceneManager::LoadSceneNow("Track1"));
        Frames(2);
        ASSERT_TRUE(UIOf(S()).Click("BtnStart"));
    }
    void TearDown() override { SetRegisteredRaceOptions({}); }
    WheelVehicle& Player() { return *S().FindObjectOfType<CarSpawn>()->vehicle; }
    test::RaceEnvironment env;
};

}  // namespace

TEST_F(RaceEnd, TheFinishedCarStopsAndTheHudAgreesWithTheCard)
{
    for (int i = 0; i < 70 * 50 && !StaticVars::gameOver; ++i) Frames(1);
    ASSERT_TRUE(StaticVars::RaceComplete) << "the autopilot should finish the race: destroyed " << StaticVars::playerDestroyed << " out of time " << StaticVars::OutOfTime << " start " << StaticVars::start;
    const int health = Player().health;
    EXPECT_EQ(TextOf("TxtFinalHealth"), "Final health: " + std::to_string(std::max(health, 0)));

    Frames(6 * 50);  // six seconds under the result card, opponents still arriving
    EXPECT_LT(std::fabs(Player().speed), 1.f);
    EXPECT_EQ(Player().health, health);
    EXPECT_EQ(TextOf("HealthState"), std::to_string(std::max(health, 0)) + "%");
    EXPECT_EQ(TextOf("Speedometer"), "0 km/h");
}

TEST_F(RaceEnd, AnOpponentAtTheLineFirstIsNamedByTheClock)
{
    Frames(5 * 50);
    Collider* opponent = nullptr;
    for (Collider* c : S().FindObjectsOfType<Collider>())
        if (c->gameObject().CompareTag("Enemy")) opponent = c;
    ASSERT_NE(opponent, nullptr);
    auto& clock = *S().FindObjectOfType<Chronometer>();
    const float before = clock.time;
    S().FindObjectOfType<FinishLine>()->OnTriggerEnter(*opponent);
    EXPECT_NEAR(clock.time, before - 5.f, 1e-3f);
    GameObject* notice = S().Find("TxtPenalty", true);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->activeSelf());
    const std::string name = opponent->gameObject().name.substr(opponent->gameObject().name.find(' ') + 1);
    EXPECT_EQ(TextOf("TxtPenalty"), "-5 s  " + name);
    Frames(4 * 50);  // gone after a few seconds
    EXPECT_FALSE(notice->activeSelf());
}
