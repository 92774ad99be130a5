/*
 * Checks what happens when a race is won: the rounding and reward sums, the result panel, the
 * payment and the stored ranking row, and also which car is spawned and how it is fitted.
 * BuildRace sets up the scene and runs one step; a test then raises start and RaceComplete, and
 * the next step carries the result through panel and database. Settings and log captures have to
 * be in place before BuildRace, because the car is chosen and fitted during it.
 */
#include "RaceFixture.h"
#include "data/DataTestSupport.h"

#include <SQLiteCpp/Database.h>

#include "platform/core/Log.h"
#include "platform/ui/Text.h"
#include "race/Chronometer.h"
#include "vehicles/CarController.h"
#include "vehicles/WheelVehicle.h"

using namespace wl;
using wl::test::RaceFixture;
using wl::test::Exec;
using wl::test::QueryInt;
namespace fs = std::filesystem;

namespace {
class RaceCompletion : public RaceFixture {};
}  // namespace

TEST(RaceCompleteRounding, HalvesGoToTheEvenNeighbour)
{
    // Only exact halves go to the even side: 12.5 gives 12 and 13.5 gives 14, while 23.6 rounds to
    // 24 as usual.
    const std::pair<float, int> cases[] = {{12.5f, 12}, {13.5f, 14}, {59.5f, 60}, {58.5f, 58},
                                           {0.4f, 0},   {23.6f, 24}, {-0.6f, -1}, {-2.5f, -2}};
    for (auto [t, expected] : cases) EXPECT_EQ(RaceComplete::RoundTime(t), expected) << t;
    // 3e9 is above the largest 32-bit integer, 2147483647, so it is refused instead of being
    // converted.
    EXPECT_THROW(RaceComplete::RoundTime(3e9f), std::overflow_error);

    RaceComplete rc;
    EXPECT_EQ(rc.Reward(24, 80, 2), 14800);
    EXPECT_EQ(rc.Reward(0, 0, 0), 0);
    EXPECT_EQ(rc.Reward(-2, 50, 0), 4600);
    rc.timeCredits = 2147483647;
    // 2 * 2147483647 is 4294967294, which is 2 short of 2^32 and so reads as -2 in 32 bits.
    EXPECT_EQ(rc.Reward(2, 0, 0), -2);  // wraps like 32-bit arithmetic
}

TEST_F(RaceCompletion, TheRewardExampleIsShownPaidAndStored)
{
    // Three opponents, track 2 and the car at garage position 1, which is stored as CarId 2
    // because stored ids count from one.
    BuildRace(3, 2, 1);
    auto* player = run.scene().FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    auto* vehicle = player->GetComponent<WheelVehicle>();
    ASSERT_NE(vehicle, nullptr);
    EXPECT_EQ(ui.raceComplete->vehicle, vehicle);
    ASSERT_EQ(opponents->opponents.size(), 3u);
    opponents->opponents[0]->DestroyCar();
    opponents->opponents[2]->DestroyCar();
    opponents->opponents[2]->DestroyCar();  // counted once however often
    vehicle->ChangeHealth(80);
    // The reward is added to the balance, so the checks compare with this value and not with a
    // fixed total.
    const int before = db->GetCredits();

    StaticVars::start = true;
    ui.chronometer->time = 23.6f + 0.02f;  // one counting frame takes it to 23.6
    StaticVars::RaceComplete = true;
    run.Step();

    EXPECT_TRUE(StaticVars::gameOver);
    EXPECT_EQ(ui.raceComplete->txtFinalTime->text, "Final time: 24");
    EXPECT_EQ(ui.raceComplete->txtFinalHealth->text, "Final health: 80");
    EXPECT_EQ(ui.raceComplete->txtOpponentsDestroyed->text, "Opponents destroyed: 2");
    EXPECT_EQ(ui.raceComplete->txtCredits->text, "Credits: 14800");
    EXPECT_TRUE(ui.raceComplete->RaceCompleteImage->activeInHierarchy());
    EXPECT_EQ(db->GetCredits(), before + 14800);
    auto rows = db->ObtenerRanking(2);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].CarId, 2);
    EXPECT_EQ(rows[0].TimeRemaining, 24);
    EXPECT_EQ(rows[0].Health, 80);
    EXPECT_EQ(rows[0].DestroyedCars, 2);

    // Seen again (a repeated frame, a second call): paid once.
    ui.raceComplete->RaceIsComplete();
    // RaceComplete is still set, so clearing gameOver lets the outcome be handled again; the
    // result must not be paid a second time.
    StaticVars::gameOver = false;
    run.Step();
    EXPECT_EQ(db->GetCredits(), before + 14800);
    EXPECT_EQ(db->ObtenerRanking(2).size(), 1u);
}

class CarOutOfRange : public RaceFixture, public ::testing::WithParamInterface<int32_t> {};

TEST_P(CarOutOfRange, RacesAndStoresCarZero)
{
    LogCapture log;
    BuildRace(0, 3, GetParam());
    EXPECT_EQ(spawn->CarToSpawn, 0);
    EXPECT_TRUE(log.Contains("spawning car 0"));
    StaticVars::start = true;
    StaticVars::RaceComplete = true;
    run.Step();
    ASSERT_TRUE(ui.raceComplete->stored()) << ui.raceComplete->storeError();
    const auto rows = db->ObtenerRanking(3);
    ASSERT_EQ(rows.size(), 1u);
    // Car 0 is stored as id 1, so the row names the car that was really driven and not the number
    // asked for.
    EXPECT_EQ(rows[0].CarId, 1);
}

// One index past the end of the list, one below zero and the largest 32-bit value.
INSTANTIATE_TEST_SUITE_P(Given, CarOutOfRange, ::testing::Values(999, -1, 2147483647));

// A result that can't be stored: the race ends, nothing is paid or stored, and the
// panel and the caller say why.
struct StoreFailure {
    // Also the suffix of the test's name, so it may hold only letters, digits and underscores and
    // must be unique.
    const char* what;
    const char* damage;  // SQL run on the placed file once the race has started
    const char* cause;   // in the error the panel and the caller get
};

class RaceStoreFailure : public RaceFixture, public ::testing::WithParamInterface<StoreFailure> {};

TEST_P(RaceStoreFailure, EndsTheRaceWithoutPayingAndSaysSo)
{
    const StoreFailure& c = GetParam();
    BuildRace(0);
    const int before = db->GetCredits();  // places the database in the data folder
    Exec(data / "GameDB.sqlite", c.damage);
    LogCapture log;
    StaticVars::start = true;
    StaticVars::RaceComplete = true;
    // Running three steps also catches a payment made on a later frame.
    run.Step(3);
    EXPECT_TRUE(StaticVars::gameOver);
    EXPECT_TRUE(log.Contains("couldn't be stored"));
    EXPECT_FALSE(ui.raceComplete->stored());
    EXPECT_NE(ui.raceComplete->storeError().find(c.cause), std::string::npos) << ui.raceComplete->storeError();
    ASSERT_NE(ui.raceComplete->txtNotSaved, nullptr);
    EXPECT_TRUE(ui.raceComplete->txtNotSaved->gameObject().activeInHierarchy());
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // cause after it free.
    EXPECT_EQ(ui.raceComplete->txtNotSaved->text.rfind("Result not saved: ", 0), 0u);
    EXPECT_EQ(ui.raceComplete->txtOpponentsDestroyed->text, "Opponents destroyed: 0");
    // The balance is untouched (gone with the account row in that case).
    if (QueryInt(data / "GameDB.sqlite", "SELECT count(*) FROM users") > 0) {
        // A refused result must leave the credits as they were: payment and stored row go together
        // or not at all.
        EXPECT_EQ(QueryInt(data / "GameDB.sqlite", "SELECT Credits FROM users"), before);
    }
}

// The first three break the insert into results, by a trigger, a missing column and a missing
// table. The last removes the row that holds the credits, so there is no account to pay.
INSTANTIATE_TEST_SUITE_P(
    Damage, RaceStoreFailure,
    ::testing::Values(
        StoreFailure{"DiskFull", "CREATE TRIGGER refuse BEFORE INSERT ON results BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                     "disk full"},
        StoreFailure{"ResultsColumnMissing", "ALTER TABLE results DROP COLUMN Health", "Health"},
        StoreFailure{"NoResultsTable", "DROP TABLE results", "no such table"},
        StoreFailure{"NoAccountRow", "DELETE FROM users", "account"}),
    [](const ::testing::TestParamInfo<StoreFailure>& info) { return std::string(info.param.what); });

TEST_F(RaceCompletion, SpawnDefaultsToCarZeroWithPartZeroEverywhere)
{
    LogCapture log;
    BuildRace(0);
    EXPECT_TRUE(log.Contains("Spawn: 0"));
    EXPECT_EQ(spawn->CarToSpawn, 0);
    GameObject* car = spawn->GetCar();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->tag, "Player");
    auto* tuning = car->GetComponent<LoaderBodyTuning>();
    ASSERT_NE(tuning, nullptr);
    for (auto* parts : {&tuning->Kits, &tuning->Spoilers, &tuning->WheelFL, &tuning->WheelFR, &tuning->WheelRL,
                        &tuning->WheelRR}) {
        ASSERT_FALSE(parts->empty());
        // Exactly one part of each list may be on; activeSelf reads the part's own switch,
        // whatever its parents' state.
        for (size_t i = 0; i < parts->size(); ++i) EXPECT_EQ((*parts)[i]->activeSelf(), i == 0);
    }
}

TEST_F(RaceCompletion, StoredTuningIsFittedAndBadIndicesFallBack)
{
    const int car = 1;
    // The keys start with the car's number, so each car keeps its own tuning.
    Settings::SetInt(std::to_string(car) + "_BodyKit", 2);
    Settings::SetInt(std::to_string(car) + "_Spoiler", 99);  // not a part of this car
    Settings::SetInt(std::to_string(car) + "_Wheels", 1);
    LogCapture log;
    BuildRace(0, 1, car);
    auto* tuning = spawn->GetCar()->GetComponent<LoaderBodyTuning>();
    ASSERT_NE(tuning, nullptr);
    EXPECT_EQ(tuning->CarNumber, car);
    ASSERT_GE(tuning->Kits.size(), 3u);
    EXPECT_TRUE(tuning->Kits[2]->activeSelf());
    EXPECT_FALSE(tuning->Kits[0]->activeSelf());
    EXPECT_TRUE(tuning->Spoilers[0]->activeSelf());
    EXPECT_TRUE(log.Contains("spoiler 99"));
    // One stored wheel index applies to all four corners.
    for (auto* wheels : {&tuning->WheelFL, &tuning->WheelFR, &tuning->WheelRL, &tuning->WheelRR}) {
        ASSERT_GE(wheels->size(), 2u);
        EXPECT_TRUE((*wheels)[1]->activeSelf());
        EXPECT_FALSE((*wheels)[0]->activeSelf());
    }
}

TEST_F(RaceCompletion, OpponentsCountOnlyDirectChildrenWithADrivetrain)
{
    BuildRace(2);
    auto& stray = run.scene().CreateGameObject("Decoration", &opponents->transform());
    (void)stray;
    EXPECT_EQ(opponents->opponents.size(), 2u);
    EXPECT_EQ(opponents->GetOpponentsDestroyed(), 0);
    // The count follows at the next call, with no step in between.
    opponents->opponents[1]->DestroyCar();
    EXPECT_EQ(opponents->GetOpponentsDestroyed(), 1);
}
