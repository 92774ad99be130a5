#include "garage/CarSelect.h"
#include "garage/GarageTestSupport.h"
#include "garage/LoadRanking.h"
#include "garage/RankingScript.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "flags/StaticVars.h"
#include "race/CarSpawn.h"
#include "scenes/GarageScene.h"
#include "scenes/SceneList.h"
#include "scenes/TrackScene.h"
#include "vehicles/TuningParts.h"

#include <gtest/gtest.h>

using namespace wl;

namespace {

// The whole loop on a fresh data folder: buy, tune, race on the first track with
// the autopilot at the wheel, come back to the garage and see what the race left.
class GarageLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        StaticVars::RestoreVars();
        SceneManager::Register("Garage", BuildGarageScene);
        // The garage's races, driven by the autopilot.
        TrackSceneOptions options;
        options.autopilot = true;
        SetRegisteredRaceOptions(options);
    }
    void TearDown() override
    {
        SceneManager::UnloadAll();
        StaticVars::RestoreVars();
    }
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i) SceneManager::Frame(0.02);
    }
    // Runs frames until the named scene is active (at most `seconds` of frames).
    static bool ReachScene(const std::string& name, double seconds = 5.0)
    {
        for (int i = 0; i < seconds / 0.02 && SceneManager::ActiveSceneName() != name; ++i) Frames(1);
        return SceneManager::ActiveSceneName() == name;
    }
    static Scene& S() { return *SceneManager::ActiveScene(); }
    static UISystem& UI() { return UIOf(S()); }
    static std::string TextOf(const char* name) { return S().Find(name, true)->GetComponent<Text>()->text; }

    test::GarageFolders folders;
};

}  // namespace

TEST_F(GarageLoop, BuyTuneRaceAndComeBackToTheRewardTheResultAndAnUnlockedCar)
{
    // Exactly the Hornet's price, and one finished track for the Rustler already.
    folders.ExecPackaged("UPDATE users SET Credits = 8000");
    folders.ExecPackaged("insert into results (UserId, TrackId, CarId, TimeRemaining, Health, DestroyedCars) "
                         "values (1, 2, 1, 5, 40, 0)");
    ASSERT_TRUE(SceneManager::LoadSceneNow("Garage"));
    Frames(1);

    ASSERT_TRUE(UI().Select("CarDropdown", 1));
    ASSERT_TRUE(UI().Click("BtnBuyCar"));
    EXPECT_EQ(TextOf("TxtCredits"), "Credits: 0");
    EXPECT_EQ(folders.QueryInt("select Bought from cars where Id = 2"), 1);

    ASSERT_TRUE(UI().Select("CarDropdown", 3));  // Ironclad GT: the Rustler has one track of two
    EXPECT_EQ(TextOf("TxtLocked"), "Locked car\n You must finish 2 tracks on the Rustler to unlock it.\n"
                                   "1 of 2 tracks finished with the Rustler");

    ASSERT_TRUE(UI().Select("CarDropdown", 0));
    ASSERT_TRUE(UI().Click("BtnTuning"));
    ASSERT_TRUE(UI().Select("KitDropdown", 2));
    ASSERT_TRUE(UI().Click("BtnTuning"));
    EXPECT_EQ(Settings::GetInt("0_BodyKit"), 2);
    EXPECT_EQ(Settings::GetInt("CarSelected"), 0);
    ASSERT_TRUE(UI().Click("BtnStartRace"));
    ASSERT_TRUE(ReachScene("Track1"));

    Frames(2);
    ASSERT_TRUE(UI().Click("BtnStart"));
    for (int i = 0; i < 70 / 0.02 && !StaticVars::gameOver; ++i) Frames(1);
    ASSERT_TRUE(StaticVars::RaceComplete) << "the autopilot did not finish the race";
    const int balance = folders.QueryInt("select Credits from users");
    EXPECT_GT(balance, 0);
    Frames(5);
    ASSERT_TRUE(UI().Click("BtnCompleteGarage"));
    ASSERT_TRUE(ReachScene("Garage"));
    Frames(1);

    EXPECT_EQ(TextOf("TxtCredits"), "Credits: " + std::to_string(balance));
    EXPECT_FALSE(StaticVars::RaceComplete);  // the garage clears the race flags
    ASSERT_TRUE(UI().Click("BtnResults"));
    Frames(1);
    auto* board = S().FindObjectOfType<LoadRanking>();
    for (size_t page = 0; page < board->tracksId.size() && TextOf("TxtTrackName") != "Dockyard Loop"; ++page)
        board->NextTrack();
    ASSERT_EQ(TextOf("TxtTrackName"), "Dockyard Loop");
    Frames(1);
    ASSERT_EQ(board->Rows().size(), 1u);
    auto* row = board->Rows()[0]->GetComponent<RankingScript>();
    EXPECT_EQ(row->Posicion->GetComponent<Text>()->text, "#1");
    EXPECT_EQ(row->CarName->GetComponent<Text>()->text, "Rustler");
    ASSERT_TRUE(UI().Click("BtnCloseResults"));

    // Two different tracks with the Rustler now: the Ironclad GT goes on sale.
    ASSERT_TRUE(UI().Select("CarDropdown", 3));
    EXPECT_EQ(folders.QueryInt("select Bought from cars where Id = 4"), 0);
    EXPECT_EQ(TextOf("CarPrice"), "Price: 30000");
    EXPECT_FALSE(S().Find("TxtLocked"));
}

// Waits for the race scene to dress the spawned car with its stored tuning (the
// spawn point's car models need the race-time tuning loader on them).
TEST_F(GarageLoop, TheNextRaceCarWearsTheKitTunedInTheGarage)
{
    ASSERT_TRUE(SceneManager::LoadSceneNow("Garage"));
    Frames(1);
    ASSERT_TRUE(UI().Click("BtnTuning"));
    ASSERT_TRUE(UI().Select("KitDropdown", 2));
    ASSERT_TRUE(UI().Click("BtnTuning"));
    ASSERT_TRUE(UI().Click("BtnStartRace"));
    ASSERT_TRUE(ReachScene("Track1"));
    Frames(2);
    GameObject* player = S().FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    auto* parts = player->GetComponentInParent<TuningParts>();
    ASSERT_NE(parts, nullptr);
    for (size_t k = 0; k < parts->Kits.size(); ++k) EXPECT_EQ(parts->Kits[k]->activeSelf(), k == 2) << k;
}

// The race gets the shown car with its setup, not from the stored key: whatever
// that key says meanwhile, the race and its restart spawn the car the garage showed.
TEST_F(GarageLoop, TheRaceAndItsRestartSpawnTheCarTheGarageShowed)
{
    folders.ExecPackaged("UPDATE users SET Credits = 8000");
    ASSERT_TRUE(SceneManager::LoadSceneNow("Garage"));
    Frames(1);
    ASSERT_TRUE(UI().Select("CarDropdown", 1));
    ASSERT_TRUE(UI().Click("BtnBuyCar"));
    EXPECT_EQ(Settings::GetInt("CarSelected"), 1);  // still the garage's own memory
    ASSERT_TRUE(UI().Click("BtnStartRace"));
    Settings::SetInt("CarSelected", 0);
    ASSERT_TRUE(ReachScene("Track1"));
    Frames(1);
    ASSERT_NE(S().FindObjectOfType<CarSpawn>(), nullptr);
    EXPECT_EQ(S().FindObjectOfType<CarSpawn>()->CarToSpawn, 1);

    S().CreateGameObject("BeforeTheRestart");
    SceneManager::LoadScene("Track1");  // the restart buttons reload the race scene by name
    Frames(1);
    ASSERT_EQ(S().Find("BeforeTheRestart"), nullptr);
    EXPECT_EQ(S().FindObjectOfType<CarSpawn>()->CarToSpawn, 1);
}
