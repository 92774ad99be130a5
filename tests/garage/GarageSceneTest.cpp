/*
 * Drives the garage scene through its buttons and dropdowns, then checks both what the player sees
 * and what was stored. The fixture builds a game installation in a temp folder and registers the
 * real garage builder beside stub scenes, so leaving the garage can be checked by scene name
 * alone. A test that needs another balance edits the packaged database before entering; after
 * that, state is read from texts, settings keys and the placed database. Scene time moves only
 * through explicit frames, which is what lets the fade be timed.
 */
#include "data/DBManager.h"
#include "garage/CarSelect.h"
#include "garage/CreditsUI.h"
#include "garage/GarageTestSupport.h"
#include "garage/GarageText.h"
#include "garage/LoadRanking.h"
#include "garage/RaceSelect.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "flags/StaticVars.h"
#include "scenes/GarageScene.h"
#include "vehicles/CarDefinition.h"
#include "vehicles/TuningParts.h"

#include <gtest/gtest.h>

using namespace wl;

namespace {

// The garage scene as the game builds it, on a fresh data folder.
class GarageScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The flags are static and outlive a test, so they are restored before the scene is built.
        StaticVars::RestoreVars();
        SceneManager::Register("Garage", BuildGarageScene);
        // Stub targets with a single object: the tests look only at the name of the scene they
        // arrive in.
        for (const char* name : {"Track1", "Track2", "Scores"})
            SceneManager::Register(name, [](Scene& s) { s.CreateGameObject("Arrived"); });
    }
    // Runs before the folders member is destroyed, so the scene goes before the installation it
    // reads from.
    void TearDown() override { SceneManager::UnloadAll(); }

    // Edits to the packaged database have to come before this call, because the game works on its
    // own copy in the data folder from then on.
    void Enter()
    {
        ASSERT_TRUE(SceneManager::LoadSceneNow("Garage"));
        Frames(1);
    }
    // Each frame is 0.02 s, so 25 frames are half a second of scene time.
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i) SceneManager::Frame(0.02);
    }
    static Scene& S() { return *SceneManager::ActiveScene(); }
    static UISystem& UI() { return UIOf(S()); }
    static CarSelect& Cars() { return *S().FindObjectOfType<CarSelect>(true); }
    static RaceSelect& Race() { return *S().FindObjectOfType<RaceSelect>(true); }
    // The true makes Find return inactive objects as well, so a text can be read while it is
    // hidden. The name has to exist in the scene, since the result is used without a check.
    static std::string TextOf(const char* name) { return S().Find(name, true)->GetComponent<Text>()->text; }

    test::GarageFolders folders;
};

}  // namespace

TEST_F(GarageScene, OpensOnTheFirstCarWithEveryModelOnTheStand)
{
    // A choice left from an earlier visit: entering the garage must put the key back to 0.
    Settings::SetInt("CarSelected", 4);
    Enter();
    EXPECT_EQ(Settings::GetInt("CarSelected"), 0);
    CarSelect& cars = Cars();
    ASSERT_EQ(cars.carList.size(), 6u);
    for (size_t i = 0; i < cars.carList.size(); ++i) EXPECT_EQ(cars.carList[i].CarMesh->activeSelf(), i == 0) << i;
    EXPECT_EQ(TextOf("TxtCredits"), "Credits: 3000");
    EXPECT_EQ(TextOf("BtnStartText"), "Go to Dockyard Loop");
    EXPECT_TRUE(Race().btnStart->interactable);  // the starter car on the first track
    // A search limited to position 0 passes only if the text starts with the label.
    EXPECT_EQ(TextOf("TxtWeight").rfind("Weight: ", 0), 0u);
    // The last five characters are the unit with its leading space; the number before it may
    // change with the car data.
    EXPECT_EQ(TextOf("TxtMaxSpeed").substr(TextOf("TxtMaxSpeed").size() - 5), " km/h");
}

TEST_F(GarageScene, ChoosersTuneTheShownCarUnderItsOwnKeys)
{
    Enter();
    ASSERT_TRUE(UI().Select("CarDropdown", 1));
    EXPECT_EQ(Settings::GetInt("CarSelected"), 1);
    ASSERT_TRUE(UI().Click("BtnTuning"));
    // A car on sale can't be tuned yet.
    EXPECT_FALSE(UI().Select("KitDropdown", 2));
    // Buys straight through the store, because 3000 credits would not enable the button for a car
    // of 8000. The scene doesn't see this by itself, so the list is reloaded and the car shown
    // again. Database ids start at 1 and list indexes at 0: id 2 is index 1.
    Cars().DBManagerGO->BuyCar(2);
    Cars().LoadCarsList();
    Cars().UpdateCarSelected(1);
    ASSERT_TRUE(UI().Select("KitDropdown", 2));
    ASSERT_TRUE(UI().Select("WheelsDropdown", 1));
    ASSERT_TRUE(UI().Select("PaintDropdown", 3));
    EXPECT_EQ(Settings::GetInt("1_BodyKit"), 2);
    EXPECT_EQ(Settings::GetInt("1_Wheels"), 1);
    EXPECT_EQ(Settings::GetInt("1_BodyPaint"), 3);
    // HasKey tells a key that was never written from a stored 0, so this proves car 0 was left
    // alone.
    EXPECT_FALSE(Settings::HasKey("0_BodyKit"));
    auto* parts = Cars().carList[1].CarMesh->GetComponent<TuningParts>();
    ASSERT_NE(parts, nullptr);
    for (size_t k = 0; k < parts->Kits.size(); ++k) EXPECT_EQ(parts->Kits[k]->activeSelf(), k == 2) << k;
    // Each corner has its own wheel list, so choice 1 has to show index 1 in all four. The
    // hierarchy check also fails if a parent is hidden.
    for (GameObject* wheel : {parts->WheelFL[1], parts->WheelFR[1], parts->WheelRL[1], parts->WheelRR[1]})
        EXPECT_TRUE(wheel->activeInHierarchy());
    EXPECT_FALSE(parts->WheelFL[0]->activeInHierarchy());

    // Back on car 0 the choosers show its own (untouched) choices.
    ASSERT_TRUE(UI().Select("CarDropdown", 0));
    EXPECT_EQ(S().Find("KitDropdown")->GetComponent<Dropdown>()->value(), 0);
    ASSERT_TRUE(UI().Select("CarDropdown", 1));
    EXPECT_EQ(S().Find("KitDropdown")->GetComponent<Dropdown>()->value(), 2);
}

TEST_F(GarageScene, BuyingATrackWithAnExactBalanceAndStartingItsRaceBehindAFade)
{
    // Exactly the track's price: a balance equal to the price must be enough and leave 0.
    folders.ExecPackaged("UPDATE users SET Credits = 10000");
    Enter();
    ASSERT_TRUE(UI().Select("TrackDropdown", 1));
    EXPECT_FALSE(Race().btnStart->interactable);
    EXPECT_EQ(TextOf("TrackPrice"), "Price: 10000");
    ASSERT_TRUE(UI().Click("BtnBuyTrack"));
    EXPECT_EQ(TextOf("TrackMessage"), "Bought the Quarry Run for 10000 credits");
    EXPECT_EQ(TextOf("TxtCredits"), "Credits: 0");
    EXPECT_EQ(folders.QueryInt("select Bought from tracks where Id = 2"), 1);
    EXPECT_TRUE(Race().btnStart->interactable);
    // The car buy button follows the new balance too.
    ASSERT_TRUE(UI().Select("CarDropdown", 1));
    // The Hornet costs 8000, which the 10000 covered before the track was bought and the remaining
    // 0 does not.
    EXPECT_FALSE(Cars().btnBuyCar->interactable);
    // The race needs an owned car as well as an owned track, so the starter car is shown again.
    ASSERT_TRUE(UI().Select("CarDropdown", 0));

    ASSERT_TRUE(UI().Click("BtnStartRace"));
    // Half a second in, the garage must still be active; 30 more frames make 1.1 s, by which time
    // the track must have been loaded.
    Frames(25);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Garage");  // still fading
    Frames(30);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Track2");
}

TEST_F(GarageScene, TheResultsBoardOpensOnTheTracksWithResults)
{
    Enter();
    // Needs the store of the entered scene, which places the database first. The row is for track
    // 2, so the board must skip the first track, which has no results.
    folders.Exec(*S().FindObjectOfType<DBManager>(),
                 "insert into results (UserId, TrackId, CarId, TimeRemaining, Health, DestroyedCars) "
                 "values (1, 2, 1, 33, 90, 1)");
    // Without the second argument Find passes over inactive objects, so a closed panel counts as
    // not found.
    EXPECT_FALSE(S().Find("ResultsPanel"));
    ASSERT_TRUE(UI().Click("BtnResults"));
    Frames(1);
    EXPECT_EQ(TextOf("TxtTrackName"), "Quarry Run");
    auto* board = S().FindObjectOfType<LoadRanking>();
    ASSERT_EQ(board->Rows().size(), 1u);
    ASSERT_TRUE(UI().Click("BtnCloseResults"));
    EXPECT_FALSE(S().Find("ResultsPanel"));
}

TEST_F(GarageScene, MenuButtonsClickAndLeaveThroughTheFade)
{
    Enter();
    ASSERT_TRUE(UI().Click("BtnScores"));
    EXPECT_TRUE(S().Find("MenuSound")->GetComponent<AudioSource>()->isPlaying());
    Frames(60);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Scores");
}

// A disabled control says why when pressed; the message goes with the shown item.
TEST_F(GarageScene, DisabledButtonsSayWhyWhenPressed)
{
    Enter();  // 3000 credits, the Rustler owned, the first track bought
    // A hidden message reads as empty, so old text left in an inactive object doesn't count as
    // shown.
    const auto message = [](const char* name) -> std::string {
        GameObject* go = S().Find(name, true);
        return go && go->activeSelf() ? go->GetComponent<Text>()->text : "";
    };
    ASSERT_TRUE(UI().Select("CarDropdown", 1));  // the Hornet, 8000
    // Click returns false for a disabled button, yet the press still brings up the reason: 8000 -
    // 3000 = 5000 credits short.
    EXPECT_FALSE(UI().Click("BtnBuyCar"));
    EXPECT_EQ(message("CarMessage"), "You need 5000 more credits");
    EXPECT_FALSE(UI().Click("BtnStartRace"));
    EXPECT_EQ(message("TrackMessage"), "Buy the car first");

    ASSERT_TRUE(UI().Select("CarDropdown", 3));  // the Ironclad GT, locked
    // Showing another car has to take the old message away.
    EXPECT_EQ(message("CarMessage"), "");
    EXPECT_FALSE(UI().Click("BtnStartRace"));
    EXPECT_EQ(message("TrackMessage"), "Unlock the car first");

    ASSERT_TRUE(UI().Select("CarDropdown", 0));
    ASSERT_TRUE(UI().Select("TrackDropdown", 2));  // Neon Overpass, 20000
    EXPECT_EQ(message("TrackMessage"), "");
    EXPECT_FALSE(UI().Click("BtnBuyTrack"));
    EXPECT_EQ(message("TrackMessage"), "You need 17000 more credits");
    EXPECT_FALSE(UI().Click("BtnStartRace"));
    EXPECT_EQ(message("TrackMessage"), "Buy the track first");

    // The next performance stage of the Rustler, over the balance.
    ASSERT_TRUE(UI().Click("BtnTuning"));
    const int stage1 = LoadCarDefinitions(DefaultCarsFile()).at(0).stages.at(0).cost;
    // Guards the steps below: at 3000 or less the stage would be affordable and no shortfall would
    // be shown.
    ASSERT_GT(stage1, 3000);
    EXPECT_FALSE(UI().Click("BtnBuyStage"));
    EXPECT_EQ(message("CarMessage"), "You need " + garagetext::Amount(stage1 - 3000) + " more credits");
    ASSERT_TRUE(UI().Click("BtnTuning"));

    // Disabled looks disabled: dark and see-through, not a shade off enabled.
    const Vec4 tint = Race().btnBuyTrack->currentTint();
    EXPECT_LT(tint.r, 0.5f);
    EXPECT_LT(tint.a, 0.6f);
}
