/*
 * Drives the garage's balance display and track screen against a real database, through the
 * drop-down and the calls behind the buttons. CreditsUI shows the stored balance and announces its
 * changes, which RaceSelect follows to enable or disable its buy button. Starting a race needs two
 * things at once: a bought track and an owned car, reported through SetActiveBtnStart. Some tests
 * change the database directly, so that screen and store disagree, and then check both. The last
 * test stands apart and covers the race flags of the credits scene.
 */
#include "garage/CreditsUI.h"
#include "garage/CreditsSceneUI.h"
#include "garage/RaceSelect.h"
#include "garage/GarageTestSupport.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Text.h"
#include "flags/StaticVars.h"

#include <gtest/gtest.h>

using namespace wl;

namespace {

// The credits display and the track screen of a garage, wired as the garage
// scene wires them, on the shipped catalogue (track 1 owned, tracks 2-4 for sale).
class TrackScreen : public ::testing::Test {
protected:
    // The store comes first, so that the balance is in place before the screens read it. No car
    // screen is built, so a test has to report the car itself with SetActiveBtnStart.
    void Build(int balance)
    {
        runner.Build([&](Scene& s) { store = &s.CreateGameObject("DBManager").AddComponent<DBManager>(); });
        folders.Exec(*store, "UPDATE users SET Credits = " + std::to_string(balance));
        runner.Build([&](Scene& s) {
            auto& creditsGo = s.CreateGameObject("Credits");
            credits = &creditsGo.AddComponent<CreditsUI>();
            credits->txtCredits = &creditsGo.AddComponent<Text>();
            credits->DBManagerGO = &store->gameObject();

            auto& screen = s.CreateGameObject("RaceSelect");
            race = &screen.AddComponent<RaceSelect>();
            race->DBManagerGO = store;
            race->creditsUI = credits;
            race->m_Dropdown = &s.CreateGameObject("TrackDropdown").AddComponent<Dropdown>();
            race->m_Dropdown->AddOptions({"1", "2", "3", "4"});
            race->btnStart = &s.CreateGameObject("BtnStart").AddComponent<Button>();
            race->btnStartText = &s.CreateGameObject("BtnStartText").AddComponent<Text>();
            race->txtPrice = &s.CreateGameObject("TrackPrice").AddComponent<Text>();
            race->btnBuyTrack = &s.CreateGameObject("BtnBuyTrack").AddComponent<Button>();
            for (int id = 1; id <= 4; ++id) {
                race->scenesName.push_back("Track" + std::to_string(id));
                // One exhibit per track in the same order as the scene names, so position 0 is
                // Track1 with id 1.
                race->trackExhibitionList.push_back(&s.CreateGameObject("Exhibit" + std::to_string(id)));
            }
        });
        runner.Step();
    }
    bool shown(GameObject* go) const { return go->activeSelf(); }

    // Declared before runner, so the scene with its DBManager is destroyed first.
    test::GarageFolders folders;
    test::SceneRunner runner{"Garage"};
    DBManager* store = nullptr;
    CreditsUI* credits = nullptr;
    RaceSelect* race = nullptr;
};

}  // namespace

TEST_F(TrackScreen, CreditsShowTheStoredBalanceAndFollowASubtraction)
{
    Build(2500);
    EXPECT_EQ(credits->credits, 2500);
    EXPECT_EQ(credits->txtCredits->text, "Credits: 2500");
    // A value that no balance here takes, so a listener that was never called would show.
    int seen = -1;
    credits->onCreditsChanged.AddListener([&](int32_t c) { seen = c; });
    // One call has to reach four places: 2500 - 500 gives 2000 in the caption, the listener, the
    // database and the display's own value.
    credits->SubtractCredits(500);
    EXPECT_EQ(credits->txtCredits->text, "Credits: 2000");
    EXPECT_EQ(seen, 2000);
    EXPECT_EQ(folders.QueryInt("select Credits from users"), 2000);
}

TEST_F(TrackScreen, StartIsEnabledOnlyForAnOwnedCarOnABoughtTrack)
{
    Build(0);
    // Whatever the drop-down shows, the first track is shown at start.
    EXPECT_EQ(race->SceneToLoad, "Track1");
    EXPECT_TRUE(shown(race->trackExhibitionList[0]));
    EXPECT_FALSE(shown(race->trackExhibitionList[1]));
    EXPECT_EQ(race->btnStartText->text, "Go to Dockyard Loop");
    EXPECT_FALSE(race->btnStart->interactable);  // no car reported yet
    // Stands in for the car screen reporting an owned car. Track 1 is already bought, so this was
    // the missing half.
    race->SetActiveBtnStart(true);
    EXPECT_TRUE(race->btnStart->interactable);
    EXPECT_FALSE(shown(&race->txtPrice->gameObject()));
    EXPECT_FALSE(shown(&race->btnBuyTrack->gameObject()));

    // Positions count from 0, so 2 is the third track.
    race->m_Dropdown->SetValue(2);
    EXPECT_EQ(race->SceneToLoad, "Track3");
    EXPECT_EQ(race->btnStartText->text, "Go to Neon Overpass");  // caption names an unbought track too
    // The car is still reported as owned; the unbought track alone disables the button.
    EXPECT_FALSE(race->btnStart->interactable);
    EXPECT_TRUE(shown(&race->txtPrice->gameObject()));
    EXPECT_EQ(race->txtPrice->text, "Price: 20000");
    EXPECT_TRUE(shown(race->trackExhibitionList[2]));
    EXPECT_FALSE(shown(race->trackExhibitionList[0]));

    // Back on the bought track, so that the car is the only reason left for a disabled button.
    race->m_Dropdown->SetValue(0);
    race->SetActiveBtnStart(false);  // a car on sale or locked
    EXPECT_FALSE(race->btnStart->interactable);
}

TEST_F(TrackScreen, AnEqualBalanceBuysAndOneBelowDoesNot)
{
    Build(10000);
    race->SetActiveBtnStart(true);
    // Begins with a track that is too dear, so the next selection has to turn a disabled button on
    // again.
    race->m_Dropdown->SetValue(2);  // 20000: one we can't afford
    EXPECT_TRUE(shown(&race->btnBuyTrack->gameObject()));
    EXPECT_FALSE(race->btnBuyTrack->interactable);

    race->m_Dropdown->SetValue(1);  // Quarry Run, 10000
    EXPECT_TRUE(race->btnBuyTrack->interactable);
    race->BuyTrack();
    EXPECT_EQ(credits->credits, 0);
    EXPECT_EQ(credits->txtCredits->text, "Credits: 0");
    EXPECT_EQ(folders.QueryInt("select Credits from users"), 0);
    EXPECT_EQ(folders.QueryInt("select Bought from tracks where Id = 2"), 1);
    EXPECT_FALSE(shown(&race->txtPrice->gameObject()));
    EXPECT_FALSE(shown(&race->btnBuyTrack->gameObject()));
    // The car was reported before the purchase, and buying the track completes the condition
    // without a new selection.
    EXPECT_TRUE(race->btnStart->interactable);
}

// The lower edge of the price check: 9999 against 10000 disables the button but doesn't hide it or
// the price.
TEST_F(TrackScreen, OneCreditShortShowsThePriceWithADisabledButton)
{
    Build(9999);
    race->m_Dropdown->SetValue(1);
    EXPECT_EQ(race->txtPrice->text, "Price: 10000");
    EXPECT_TRUE(shown(&race->btnBuyTrack->gameObject()));
    EXPECT_FALSE(race->btnBuyTrack->interactable);
}

TEST_F(TrackScreen, ABuyThatTheBalanceNoLongerCoversTakesNothing)
{
    Build(10000);
    race->m_Dropdown->SetValue(1);
    // The button is enabled on the strength of the 10000 that the screen read earlier.
    ASSERT_TRUE(race->btnBuyTrack->interactable);
    // The balance changes behind the screen's back (another screen, another run).
    folders.Exec(*store, "UPDATE users SET Credits = 400");
    // The purchase goes by the stored 400, not the displayed 10000. It is refused, and the display
    // takes over the stored balance, which also disables the button.
    race->BuyTrack();
    EXPECT_EQ(folders.QueryInt("select Bought from tracks where Id = 2"), 0);
    EXPECT_EQ(folders.QueryInt("select Credits from users"), 400);
    EXPECT_EQ(credits->credits, 400);
    EXPECT_EQ(credits->txtCredits->text, "Credits: 400");
    EXPECT_FALSE(race->btnBuyTrack->interactable);
}

TEST_F(TrackScreen, SpendingElsewhereRefreshesTheTrackBuyButton)
{
    Build(10000);
    race->m_Dropdown->SetValue(1);
    ASSERT_TRUE(race->btnBuyTrack->interactable);
    // 9999 no longer covers the 10000 of the shown track, so the button has to go off without a
    // new selection.
    credits->SubtractCredits(1);  // what a car purchase does to the balance
    EXPECT_FALSE(race->btnBuyTrack->interactable);
}

TEST_F(TrackScreen, TracksAreLoggedAndAPositionWithoutATrackChangesNothing)
{
    // The capture has to exist before Build, because the tracks are logged while the scene starts.
    LogCapture log;
    Build(0);
    EXPECT_EQ(log.Count("Id: 2"), 1);
    EXPECT_EQ(log.Count("Name: Quarry Run"), 1);
    EXPECT_EQ(log.Count("Cost: 10000"), 1);
    // Of the four tracks in the catalogue, one is owned and three are for sale.
    EXPECT_EQ(log.Count("Bought: True"), 1);
    EXPECT_EQ(log.Count("Bought: False"), 3);
    // Positions run from 0 to 3 here. For position 8 the given name isn't taken over either, so
    // the scene to load stays Track1.
    race->SelectScene("Track9", 8);
    EXPECT_EQ(race->SceneToLoad, "Track1");
    EXPECT_TRUE(log.Contains("no track at drop-down position 8"));
}

TEST(CreditsSceneUI, RaisesOnlyTheStartFlag)
{
    // The flags are static and shared with the other tests in the process, so they are restored
    // both before and after.
    StaticVars::RestoreVars();
    // Raised beforehand to show that the component leaves the other flags alone and doesn't reset
    // them.
    StaticVars::OutOfTime = true;
    test::SceneRunner runner;
    runner.Build([](Scene& s) { s.CreateGameObject("Credits").AddComponent<CreditsSceneUI>(); });
    runner.Step();
    EXPECT_TRUE(StaticVars::start);
    EXPECT_TRUE(StaticVars::OutOfTime);
    EXPECT_FALSE(StaticVars::gameOver || StaticVars::playerDestroyed || StaticVars::RaceComplete);
    StaticVars::RestoreVars();
}
