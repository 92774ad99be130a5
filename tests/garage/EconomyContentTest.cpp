// The economy comes from content/economy.json: a race scene pays its track's reward
// factors, the garage's locks follow the file's unlock rules, and the start-up brings
// the prices of a database placed before to the file's without touching the rest.
#include "data/DBManager.h"
#include "data/Economy.h"
#include "data/StartDB.h"
#include "garage/GarageTestSupport.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "flags/StaticVars.h"
#include "race/RaceComplete.h"
#include "scenes/GarageScene.h"
#include "scenes/TrackScene.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

using namespace wl;

namespace {

class EconomyContent : public ::testing::Test {
protected:
    void SetUp() override { StaticVars::RestoreVars(); }
    void TearDown() override { SceneManager::UnloadAll(); }

    // The game folder's economy file, changed by `edit`.
    template <class F>
    void EditEconomy(F&& edit)
    {
        const auto file = Paths::contentPath() / "economy.json";
        std::ifstream in(file);
        nlohmann::json economy = nlohmann::json::parse(in);
        in.close();
        edit(economy);
        std::ofstream(file) << economy.dump(2);
    }
    static nlohmann::json& Named(nlohmann::json& list, const std::string& name)
    {
        for (auto& entry : list)
            if (entry["name"] == name) return entry;
        throw std::runtime_error(name + " is not in the economy file");
    }
    // Runs the start-up component on the data store, as the Boot scene does.
    void StartUp()
    {
        test::SceneRunner run("Boot");
        run.Build([&](Scene& s) {
            auto& go = s.CreateGameObject("DB");
            go.AddComponent<StartDB>().DBManager = &go.AddComponent<DBManager>();
        });
        run.Step();
    }
    std::string Dump(const std::string& sql) const
    {
        SQLite::Database db(folders.database(), SQLite::OPEN_READONLY);
        SQLite::Statement q(db, sql);
        std::string out;
        while (q.executeStep()) {
            for (int i = 0; i < q.getColumnCount(); ++i) out += q.getColumn(i).getString() + "|";
            out += ";";
        }
        return out;
    }

    test::GarageFolders folders;
};

TEST_F(EconomyContent, ARaceScenePaysItsTracksFactors)
{
    EditEconomy([](nlohmann::json& e) {
        Named(e["tracks"], "Dockyard Loop")["reward"] = {{"timeCredits", 150}, {"healthCredits", 40}, {"opponentsCredits", 2500}};
    });
    test::SceneRunner run("Track1");
    const TrackScene built = BuildTrackScene(run.scene(), LoadTrackById(1));
    const RaceComplete& complete = *built.ui.raceComplete;
    EXPECT_EQ(complete.timeCredits, 150);
    EXPECT_EQ(complete.healthCredits, 40);
    EXPECT_EQ(complete.opponentsCredits, 2500);
    EXPECT_EQ(complete.Reward(10, 50, 2), 10 * 150 + 50 * 40 + 2 * 2500);
}

TEST_F(EconomyContent, TheGaragesLocksFollowTheFilesUnlockRules)
{
    EditEconomy([](nlohmann::json& e) {
        Named(e["cars"], "Ironclad GT")["unlock"] = {{"masterCar", "Hornet"}, {"tracks", 1}};
    });
    SceneManager::Register("Garage", BuildGarageScene);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Garage"));
    SceneManager::Frame(0.02);
    Scene& garage = *SceneManager::ActiveScene();
    auto text = [&](const char* name) { return garage.Find(name, true)->GetComponent<Text>()->text; };
    ASSERT_TRUE(UIOf(garage).Select("CarDropdown", 3));
    EXPECT_EQ(text("TxtLocked").rfind("Locked car\n You must finish 1 tracks on the Hornet to unlock it.", 0), 0u)
        << text("TxtLocked");

    // One result of the Hornet: showing the car again unlocks it.
    SQLite::Database(folders.database(), SQLite::OPEN_READWRITE)
        .exec("INSERT INTO results (UserId, TrackId, CarId, TimeRemaining, Health, DestroyedCars) VALUES (1, 1, 2, 9, 80, 0)");
    ASSERT_TRUE(UIOf(garage).Select("CarDropdown", 0));
    ASSERT_TRUE(UIOf(garage).Select("CarDropdown", 3));
    EXPECT_EQ(folders.QueryInt("SELECT Bought FROM cars WHERE Id = 4"), 0);
    EXPECT_EQ(text("CarPrice"), "Price: " + std::to_string(folders.QueryInt("SELECT Cost FROM cars WHERE Id = 4")));
}

TEST_F(EconomyContent, StartUpBringsAnOlderDatabaseToTheFilesPricesAndKeepsEverythingElse)
{
    // A player's file from before the price list changed: other prices, a balance,
    // cars bought and unlocked, a track bought, results, a stage, and a track the
    // economy file doesn't price.
    DBManager store;
    folders.Exec(store, "UPDATE cars SET Cost = Cost + 777; UPDATE tracks SET Cost = Cost + 555;"
                        "UPDATE users SET Credits = 4321; UPDATE cars SET Bought = 1 WHERE Id = 2;"
                        "UPDATE cars SET Bought = 0 WHERE Id = 4; UPDATE tracks SET Bought = 1 WHERE Id = 2;"
                        "INSERT INTO results (UserId, TrackId, CarId, TimeRemaining, Health, DestroyedCars) VALUES "
                        "(1, 1, 1, 9, 80, 2), (1, 2, 2, 4, 35, 0);"
                        "INSERT INTO stages (CarId, Stage) VALUES (1, 1);"
                        "INSERT INTO tracks (Id, Name, Bought, Cost) VALUES (5, 'Test Loop', 0, 1234)");
    auto state = [&] {
        return Dump("SELECT * FROM users") + Dump("SELECT Id, Name, Bought FROM cars") +
               Dump("SELECT Id, Name, Bought FROM tracks") + Dump("SELECT * FROM results") + Dump("SELECT * FROM stages");
    };
    const std::string before = state();

    StartUp();
    const Economy economy = LoadEconomy(DefaultEconomyFile());
    for (const Car& car : store.GetCars()) EXPECT_EQ(car.Cost, economy.Car(car.Name)->price) << car.Name;
    for (const Track& track : store.GetTracks()) {
        const TrackOffer* offer = economy.Track(track.Name);
        EXPECT_EQ(track.Cost, offer ? offer->price : 1234) << track.Name;
    }
    EXPECT_EQ(state(), before);
    EXPECT_EQ(store.UpdatePrices(economy), 0) << "a second start changes nothing";

    // A purchase pays the new price, with the ownership in the same transaction.
    const int32_t price = economy.Car("Juggernaut")->price;
    SQLite::Database(folders.database(), SQLite::OPEN_READWRITE)
        .exec("UPDATE users SET Credits = " + std::to_string(price));
    const Purchase bought = store.PurchaseCar(3);
    EXPECT_EQ(bought.status, PurchaseStatus::Bought);
    EXPECT_EQ(bought.credits, 0);
    EXPECT_EQ(folders.QueryInt("SELECT Bought FROM cars WHERE Id = 3"), 1);
}

}  // namespace
