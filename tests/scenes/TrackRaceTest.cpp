// Whole races on the real race scenes, stepped headless from the start control to
// the outcome: the autopilot finishing and being paid, an idle player running out of
// time, and the opponents driving the route to the finish line.
#include "RaceEnvironment.h"

#include "data/Economy.h"
#include "platform/core/Paths.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/UISystem.h"
#include "race/CarSpawn.h"
#include "race/Chronometer.h"
#include "race/FinishLine.h"
#include "race/RaceComplete.h"
#include "scenes/SceneList.h"
#include "scenes/TrackCatalogue.h"
#include "scenes/TrackScene.h"
#include "scenes/TrackSceneRace.h"
#include "vehicles/CarController.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

namespace wl {
namespace {

struct StoredResult {
    int trackId, carId, timeRemaining, health, destroyedCars;
};

std::vector<StoredResult> StoredResults(const test::TempDir& data)
{
    SQLite::Database db((data / "GameDB.sqlite").string(), SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT TrackId, CarId, TimeRemaining, Health, DestroyedCars FROM results");
    std::vector<StoredResult> out;
    while (q.executeStep())
        out.push_back({q.getColumn(0).getInt(), q.getColumn(1).getInt(), q.getColumn(2).getInt(), q.getColumn(3).getInt(),
                       q.getColumn(4).getInt()});
    return out;
}

int32_t Balance(const test::TempDir& data)
{
    SQLite::Database db((data / "GameDB.sqlite").string(), SQLite::OPEN_READONLY);
    return db.execAndGet("SELECT Credits FROM users WHERE Id = 1").getInt();
}

TEST(TrackRace, TheAutopilotFinishesEveryTrackAndTheRaceIsPaidAndStored)
{
    const size_t trackCount = [] {
        test::RaceEnvironment probe;
        return LoadTrackDefinitions(DefaultTracksFolder()).size();
    }();
    for (int id = 1; id <= static_cast<int>(trackCount); ++id) {
        SCOPED_TRACE("track " + std::to_string(id));
        test::RaceEnvironment env;  // a fresh data folder: the packaged database is placed anew
        RaceSetup setup;
        setup.trackId = id;
        setup.autopilot = true;
        if (id == 1) setup.car = 2;  // otherwise no car is stored and the first one races
        const RaceResult r = RunTrackRace(setup);

        EXPECT_EQ(r.outcome, "complete");
        EXPECT_EQ(r.track, id);
        EXPECT_EQ(r.car, setup.car.value_or(0));
        // A good driver needs 40 to 60 s from the start control (3 s of countdown included).
        EXPECT_GT(r.gameTime, 3.0 + 38.0);
        EXPECT_LT(r.gameTime, 3.0 + 60.0);
        const int finalTime = RaceComplete::RoundTime(r.timeRemaining);
        // Paid by the track's own factors of the economy file.
        const RewardFactors f = LoadEconomy(DefaultEconomyFile()).Reward(CatalogueTrack(id).name);
        EXPECT_EQ(r.reward, finalTime * f.timeCredits + r.health * f.healthCredits + r.destroyed * f.opponentsCredits);
        EXPECT_EQ(r.balance, Balance(env.data));
        SQLite::Database packaged((test::BuiltAssetsFolder() / "GameDB.sqlite").string(), SQLite::OPEN_READONLY);
        EXPECT_EQ(r.balance - r.reward, packaged.execAndGet("SELECT Credits FROM users").getInt())
            << "the starting balance of a fresh database";

        const auto rows = StoredResults(env.data);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].trackId, id);
        EXPECT_EQ(rows[0].carId, setup.car.value_or(0) + 1);
        EXPECT_EQ(rows[0].timeRemaining, finalTime);
        EXPECT_EQ(rows[0].health, r.health);
        EXPECT_EQ(rows[0].destroyedCars, r.destroyed);
    }
}

// Each race in an engine context of its own: two on two threads at once come out
// exactly as the same two run one after the other.
TEST(TrackRace, TwoContextsOnTwoThreadsRaceAsTheyWouldOneAfterTheOther)
{
    auto race = [](int trackId) {
        test::RaceEnvironment env;  // its own engine context
        RaceSetup setup;
        setup.trackId = trackId;
        setup.autopilot = true;
        return RaceResultJson(RunTrackRace(setup));
    };
    const std::string first = race(1), second = race(2);
    std::string firstOnThread, secondOnThread;
    std::thread a([&] { firstOnThread = race(1); });
    std::thread b([&] { secondOnThread = race(2); });
    a.join();
    b.join();
    EXPECT_EQ(firstOnThread, first);
    EXPECT_EQ(secondOnThread, second);
    EXPECT_NE(first, second);
}

// A fifth track is one new file: a copy of the game with track5.json beside the
// four has a race scene for it, and the autopilot races it to the finish.
TEST(TrackRace, AFifthTrackFileIsAFifthRace)
{
    test::TempDir game;
    namespace fs = std::filesystem;
    fs::copy(test::BuiltAssetsFolder(), game / "StreamingAssets", fs::copy_options::recursive);
    const fs::path tracks = game / "StreamingAssets" / "content" / "tracks";
    std::ifstream in(tracks / "track1.json");
    nlohmann::json fifth = nlohmann::json::parse(in);
    fifth["id"] = 5;
    fifth["name"] = "Fifth Loop";
    fifth["scene"] = "Track5";
    std::ofstream(tracks / "track5.json") << fifth.dump(1);

    test::RaceEnvironment env;
    Paths::SetApplicationDataPath(game.path());
    RegisterAllScenes();
    EXPECT_TRUE(SceneManager::HasScene("Track5"));
    RaceSetup setup;
    setup.trackId = 5;
    setup.autopilot = true;
    const RaceResult r = RunTrackRace(setup);
    EXPECT_EQ(r.track, 5);
    EXPECT_EQ(r.outcome, "complete");
}

TEST(TrackRace, AnIdlePlayerRunsOutOfTimeAndIsNotPaid)
{
    test::RaceEnvironment env;
    RaceSetup setup;
    setup.trackId = 3;
    setup.opponents = 0;
    const RaceResult r = RunTrackRace(setup);
    EXPECT_EQ(r.outcome, "outoftime");
    EXPECT_NEAR(r.gameTime, 63.0, 0.1);
    EXPECT_EQ(r.reward, 0);
    EXPECT_EQ(r.health, 100);
    EXPECT_TRUE(StoredResults(env.data).empty());
    EXPECT_EQ(RaceResultJson(r).front(), '{');
    EXPECT_NE(RaceResultJson(r).find("\"outcome\":\"outoftime\""), std::string::npos);
    // The clock stops a few ms past zero: the line says 0, never -0.
    RaceResult late = r;
    late.timeRemaining = -0.004f;
    EXPECT_NE(RaceResultJson(late).find("\"timeRemaining\":0.0,"), std::string::npos) << RaceResultJson(late);
}

TEST(TrackRace, AMissingTrackOrCarIsRefusedBeforeAnythingRuns)
{
    test::RaceEnvironment env;
    RaceSetup noTrack;
    noTrack.trackId = 42;
    EXPECT_THROW(RunTrackRace(noTrack), RaceSetupError);
    RaceSetup noCar;
    noCar.car = 99;
    try {
        RunTrackRace(noCar);
        ADD_FAILURE() << "raced";
    } catch (const RaceSetupError& e) {
        EXPECT_NE(std::string(e.what()).find("no car 99"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(env.data / "GameDB.sqlite"));
}

// Beside the finish: each opponent car that enters it, once.
class FinishCount : public Component {
public:
    std::set<const RigidBody*> cars;
    int entries = 0;
    void OnTriggerEnter(Collider& other) override
    {
        const RigidBody* body = other.attachedRigidbody();
        if (!body || !body->GetComponent<CarController>()) return;
        cars.insert(body);
        ++entries;
    }
};

TEST(TrackRace, SevenOpponentsDriveTheRouteToTheFinishEachCostingFiveSeconds)
{
    test::RaceEnvironment env;
    test::SceneRunner run("Track1");
    TrackSceneOptions options;
    options.opponents = 7;
    const TrackScene built = BuildTrackScene(run.scene(), LoadTrackById(1), options);
    run.Step();
    // The player sits this one out; the clock has time for everyone.
    built.carSpawn->GetCar()->SetActive(false);
    built.ui.chronometer->time = 600.f;
    auto& count = built.finishLine->gameObject().AddComponent<FinishCount>();
    ASSERT_TRUE(UIOf(run.scene()).Click("BtnStart"));
    const double startedAt = Time::time();
    run.StepSeconds(75.0);

    int destroyed = 0;
    for (GameObject* car : built.opponentCars) destroyed += car->GetComponent<CarController>()->destroyed ? 1 : 0;
    EXPECT_GE(static_cast<int>(count.cars.size()), 7 - destroyed);
    EXPECT_GE(count.cars.size(), 5u);
    EXPECT_EQ(count.entries, static_cast<int>(count.cars.size())) << "a car entered the finish more than once";
    // The clock counted from the end of the countdown and lost 5 s for each arrival.
    const double counted = Time::time() - startedAt - 3.0;
    EXPECT_NEAR(built.ui.chronometer->time, 600.0 - counted - 5.0 * count.entries, 0.1);
}

}  // namespace
}  // namespace wl
