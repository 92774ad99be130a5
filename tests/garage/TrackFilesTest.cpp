// A track is one file in content/tracks: it races, and the garage lists and sells it.
#include "data/Economy.h"
#include "garage/GarageTestSupport.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "scenes/SceneList.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>

using namespace wl;

namespace {

void Frames(int n)
{
    for (int i = 0; i < n; ++i) SceneManager::Frame(0.02);
}

bool ReachScene(const std::string& name)
{
    for (int i = 0; i < 250 && SceneManager::ActiveSceneName() != name; ++i) Frames(1);
    return SceneManager::ActiveSceneName() == name;
}

std::string TextOf(const char* name)
{
    return SceneManager::ActiveScene()->Find(name, true)->GetComponent<Text>()->text;
}

// A database placed and played before the fifth track file came: at start-up the
// tracks table gains its row, not bought, at the dearest track's price (economy.json
// doesn't price it), and keeps everything the stored rows hold.
TEST(TrackFiles, AFifthTrackFileGoesOnSaleInTheGarageOfADatabasePlacedBeforeIt)
{
    test::GarageFolders folders;
    {
        test::SceneRunner earlier("Garage");
        DBManager* store = nullptr;
        earlier.Build([&](Scene& s) { store = &s.CreateGameObject("DBManager").AddComponent<DBManager>(); });
        folders.Exec(*store, "UPDATE users SET Credits = 40000; UPDATE tracks SET Bought = 1, Cost = 123 WHERE Id = 2");
    }
    const auto tracks = Paths::contentPath() / "tracks";
    nlohmann::json fifth = nlohmann::json::parse(std::ifstream(tracks / "track1.json"));
    fifth["id"] = 5;
    fifth["name"] = "Fifth Loop";
    fifth["scene"] = "Track5";
    std::ofstream(tracks / "track5.json") << fifth.dump(1);

    const Economy economy = LoadEconomy(DefaultEconomyFile());
    int32_t dearest = 0;
    for (const TrackOffer& t : economy.tracks) dearest = std::max(dearest, t.price);
    const std::string fifthRow = "select count(*) from tracks where Id = 5 and Name = 'Fifth Loop' and Cost = " + std::to_string(dearest);

    RegisterAllScenes();
    for (int start = 0; start < 2; ++start) {  // a second start adds nothing
        SCOPED_TRACE(start);
        ASSERT_TRUE(SceneManager::LoadSceneNow("Boot"));
        ASSERT_TRUE(ReachScene("Garage"));
        EXPECT_EQ(folders.QueryInt("select count(*) from tracks"), 5);
        EXPECT_EQ(folders.QueryInt(fifthRow), 1);
        EXPECT_EQ(folders.QueryInt("select Bought from tracks where Id = 2"), 1);
        EXPECT_EQ(folders.QueryInt("select Cost from tracks where Id = 2"), economy.Track("Quarry Run")->price);
    }
    EXPECT_EQ(folders.QueryInt("select Credits from users"), 40000);

    Frames(1);
    UISystem& ui = UIOf(*SceneManager::ActiveScene());
    ASSERT_TRUE(ui.Select("TrackDropdown", 4));
    EXPECT_EQ(TextOf("BtnStartText"), "Go to Fifth Loop");
    EXPECT_EQ(TextOf("TrackPrice"), "Price: " + std::to_string(dearest));
    ASSERT_TRUE(ui.Click("BtnBuyTrack"));
    EXPECT_EQ(folders.QueryInt("select Bought from tracks where Id = 5"), 1);
    EXPECT_EQ(folders.QueryInt("select Credits from users"), 40000 - dearest);
    ASSERT_TRUE(ui.Click("BtnStartRace"));
    EXPECT_TRUE(ReachScene("Track5"));
}

}  // namespace
