/*
 * Runs the garage's car stand against a real database, with the car list, the track screen and the
 * credits display wired together. Build writes the balance and any queued rows to the store before
 * the screen components exist, because those read it when the scene starts. From then on the shown
 * car decides the stat lines, the price or lock texts and whether the race may start. The tests
 * compare the widgets with the stored setting and the database. The race flags are static and
 * outlive a scene, so the fixture restores them around each test.
 */
#include "garage/CarSelect.h"
#include "garage/CreditsUI.h"
#include "garage/GarageTestSupport.h"
#include "garage/RaceSelect.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Text.h"
#include "flags/StaticVars.h"
#include "vehicles/Damage.h"
#include "vehicles/WheelVehicle.h"

#include <gtest/gtest.h>

using namespace wl;

namespace {

// One display car: mass and health go to the model's components, master and required to its entry
// in the car list. Its place in kModels gives both the drop-down position, from 0, and the
// database id, from 1; the Ironclad GT has position 3 and id 4.
struct Model {
    const char* name;
    float mass;    // kg
    float health;  // health points
    int master;    // 1-based master car, 0 for none
    int required;  // tracks to finish with the master car
};

// Three display cars over the shipped catalogue: Rustler (owned), Hornet (on sale,
// 8000), Juggernaut (on sale, 18000), and Ironclad GT (locked: Rustler on 2 tracks).
constexpr Model kModels[] = {
    {"Rustler", 1200.f, 10000.f, 0, 3},
    {"Hornet", 1000.f, 8000.f, 0, 3},
    {"Juggernaut", 1800.5f, 15000.f, 0, 3},
    {"Ironclad GT", 1500.f, 12000.f, 1, 2},
};

// Call AddResult before Build: it only queues SQL, which Build runs, so a row added afterwards
// would never reach the database.
class CarScreen : public ::testing::Test {
protected:
    void SetUp() override { StaticVars::RestoreVars(); }
    void TearDown() override { StaticVars::RestoreVars(); }

    // Works in two scene builds. The first makes just the store, so that its rows can be changed;
    // the second adds the components that read them.
    void Build(int balance)
    {
        runner.Build([&](Scene& s) {
            auto& dbGo = s.CreateGameObject("DBManager");
            store = &dbGo.AddComponent<DBManager>();
        });
        folders.Exec(*store, "UPDATE users SET Credits = " + std::to_string(balance));
        for (const std::string& sql : setupSql) folders.Exec(*store, sql);
        runner.Build([&](Scene& s) {
            auto& creditsGo = s.CreateGameObject("Credits");
            credits = &creditsGo.AddComponent<CreditsUI>();
            credits->txtCredits = &creditsGo.AddComponent<Text>();
            credits->DBManagerGO = &store->gameObject();

            // The track screen gets no drop-down here, so a test that needs another track calls
            // SelectScene with the name and the position.
            race = &s.CreateGameObject("RaceSelect").AddComponent<RaceSelect>();
            race->DBManagerGO = store;
            race->creditsUI = credits;
            race->btnStart = &s.CreateGameObject("BtnStart").AddComponent<Button>();
            race->btnStartText = &s.CreateGameObject("BtnStartText").AddComponent<Text>();
            race->txtPrice = &s.CreateGameObject("TrackPrice").AddComponent<Text>();
            race->btnBuyTrack = &s.CreateGameObject("BtnBuyTrack").AddComponent<Button>();
            for (int id = 1; id <= 4; ++id) race->scenesName.push_back("Track" + std::to_string(id));

            auto& stand = s.CreateGameObject("Stand");
            select = &stand.AddComponent<CarSelect>();
            select->DBManagerGO = store;
            select->creditsUI = credits;
            select->raceSelect = race;
            select->m_Dropdown = &s.CreateGameObject("CarDropdown").AddComponent<Dropdown>();
            auto label = [&](const char* name) { return &s.CreateGameObject(name).AddComponent<Text>(); };
            select->txtWeight = label("Weight");
            select->txtResistance = label("Resistance");
            select->txtBoostAmount = label("BoostAmount");
            select->txtBoostForce = label("BoostForce");
            select->txtMaxSpeed = label("MaxSpeed");
            select->txtPrice = label("CarPrice");
            select->txtLocked = label("Locked");
            select->txtMessage = label("CarMessage");
            select->btnBuyCar = &s.CreateGameObject("BtnBuyCar").AddComponent<Button>();
            int position = 0;
            for (const Model& m : kModels) {
                auto& car = s.CreateGameObject(m.name, &stand.transform());
                car.AddComponent<RigidBody>().SetMass(m.mass);
                car.AddComponent<Damage>().SetDefinition(std::make_shared<const DamageDefinition>(DamageDefinition{m.health, 100}));
                auto& vehicle = car.AddComponent<WheelVehicle>();
                vehicle.isPlayer = false;
                CarSelect::Cars entry;
                entry.name = m.name;
                entry.CarMesh = &car;
                entry.idCarMaster = m.master;
                entry.numberOfTracksRequired = m.required;
                entry.orderInDropDownCarList = position;
                // Database ids start at 1 and positions at 0.
                entry.bdId = position + 1;
                select->carList.push_back(entry);
                // Options are added in the order of the entries, so option i stands for position
                // i.
                select->m_Dropdown->options.push_back({m.name, ""});
                ++position;
            }
        });
        // This step starts the components, which already selects the car at position 0; tests
        // begin from that state.
        runner.Step();
    }

    // Takes an index into carList, which equals the drop-down position until a test changes an
    // entry's order.
    GameObject& model(int i) const { return *select->carList[static_cast<size_t>(i)].CarMesh; }
    // Tells whether the widget's object is switched on. That is separate from interactable: a buy
    // button the player can't afford is shown but disabled.
    bool shown(const Component* c) const { return c->gameObject().activeSelf(); }
    // Queues a finished race for user 1. Just the track and the car vary; the tests on locks
    // depend on these two.
    void AddResult(int trackId, int carId)
    {
        setupSql.push_back("insert into results (UserId, TrackId, CarId, TimeRemaining, Health, DestroyedCars) values (1, " +
                           std::to_string(trackId) + ", " + std::to_string(carId) + ", 20, 50, 0)");
    }

    // Declared before runner and so destroyed after it, which means that the scene's DBManager
    // goes first.
    test::GarageFolders folders;
    test::SceneRunner runner{"Garage"};
    std::vector<std::string> setupSql;
    // This and the pointers below are null until Build sets them, and the objects belong to the
    // scene in runner.
    DBManager* store = nullptr;
    CreditsUI* credits = nullptr;
    RaceSelect* race = nullptr;
    CarSelect* select = nullptr;
};

}  // namespace

TEST_F(CarScreen, EnteringShowsPositionZeroAndStoresItsIndex)
{
    // A choice and a race flag left from earlier; entering the garage has to replace the 2 with 0
    // and clear the flag.
    Settings::SetInt("CarSelected", 2);
    StaticVars::gameOver = true;
    LogCapture log;
    Build(0);
    EXPECT_EQ(Settings::GetInt("CarSelected"), 0);
    EXPECT_EQ(select->carSelected, 0);
    EXPECT_EQ(select->carSelectedId, 1);
    EXPECT_TRUE(model(0).activeSelf());
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(model(i).activeSelf()) << i;
    EXPECT_FALSE(StaticVars::gameOver);  // entering the garage clears the race flags
    EXPECT_EQ(log.Count("Start"), 1);
    // Owned car, owned first track: the race may start; no price, no lock.
    EXPECT_TRUE(race->btnStart->interactable);
    EXPECT_FALSE(shown(select->txtPrice));
    EXPECT_FALSE(shown(select->btnBuyCar));
    EXPECT_FALSE(shown(select->txtLocked));
}

TEST_F(CarScreen, StatLinesComeFromTheShownModel)
{
    Build(0);
    // Goes through the drop-down and not SelectCar, so it also checks that the stand listens to
    // it.
    select->m_Dropdown->SetValue(2);
    EXPECT_EQ(Settings::GetInt("CarSelected"), 2);
    EXPECT_EQ(select->txtWeight->text, "Weight: 1800.5 kg");
    // The resistance is the health figure of the model's damage definition.
    EXPECT_EQ(select->txtResistance->text, "Resistance: 15000");
    // The fixture sets no boost or speed values, so these three lines show the vehicle's defaults.
    EXPECT_EQ(select->txtBoostAmount->text, "Boost amount: 10");
    EXPECT_EQ(select->txtBoostForce->text, "Boost force: 5000");
    EXPECT_EQ(select->txtMaxSpeed->text, "Max. speed: 200 km/h");
    // Every model held still, only the shown one active.
    for (int i = 0; i < 4; ++i) {
        // The handbrake is on for the hidden models too, not just the shown one.
        EXPECT_TRUE(model(i).GetComponent<WheelVehicle>()->manualHandbrake) << i;
        EXPECT_EQ(model(i).activeSelf(), i == 2) << i;
    }
}

TEST_F(CarScreen, AnEqualBalanceBuysAndOneBelowDisablesTheButton)
{
    // One credit less than the Hornet costs: price and button are shown, but the button is
    // disabled.
    Build(7999);
    select->SelectCar(1);  // Hornet, 8000
    EXPECT_TRUE(shown(select->txtPrice));
    EXPECT_EQ(select->txtPrice->text, "Price: 8000");
    EXPECT_TRUE(shown(select->btnBuyCar));
    EXPECT_FALSE(select->btnBuyCar->interactable);
    EXPECT_FALSE(race->btnStart->interactable);

    // The balance changes in the database first; LoadCredits then passes it on, and the buy button
    // follows without a new selection.
    folders.Exec(*store, "UPDATE users SET Credits = 8000");
    credits->LoadCredits();
    EXPECT_TRUE(select->btnBuyCar->interactable);
    select->BuyCar();
    // 8000 - 8000 leaves 0, so a balance equal to the price is enough.
    EXPECT_EQ(credits->credits, 0);
    EXPECT_EQ(folders.QueryInt("select Credits from users"), 0);
    EXPECT_EQ(folders.QueryInt("select Bought from cars where Id = 2"), 1);
    EXPECT_FALSE(shown(select->txtPrice));
    EXPECT_FALSE(shown(select->btnBuyCar));
    EXPECT_TRUE(race->btnStart->interactable);
}

TEST_F(CarScreen, ACarPurchaseRefreshesTheTrackBuyButtonAndReChecksTheBalance)
{
    // Enough for Quarry Run (10000) or the Juggernaut (18000), but not for both. Once the car is
    // bought, the track's button has to go off by itself.
    Build(18000);
    race->SelectScene("Track2", 1);  // Quarry Run, 10000
    ASSERT_TRUE(race->btnBuyTrack->interactable);
    select->SelectCar(2);  // Juggernaut, 18000
    select->BuyCar();
    EXPECT_EQ(credits->credits, 0);
    EXPECT_FALSE(race->btnBuyTrack->interactable);

    // A buy button left enabled by a stale balance takes nothing.
    select->SelectCar(1);
    // Forces the state of an outdated button. BuyCar has to check the balance again, take nothing
    // and leave the button disabled.
    select->btnBuyCar->interactable = true;
    select->BuyCar();
    EXPECT_EQ(folders.QueryInt("select Bought from cars where Id = 2"), 0);
    EXPECT_EQ(folders.QueryInt("select Credits from users"), 0);
    EXPECT_FALSE(select->btnBuyCar->interactable);
}

TEST_F(CarScreen, ALockedCarSaysWhatToFinishOnTwoLines)
{
    // Three results on track 1 count once, and the one on track 2 was driven with car 2. The
    // Rustler therefore has 1 of the 2 tracks it needs.
    AddResult(1, 1);
    AddResult(1, 1);
    AddResult(1, 1);  // many results, one distinct track
    AddResult(2, 2);  // another car's results don't count
    LogCapture log;
    // The balance is ample, so the lock alone holds the car back.
    Build(100000);
    select->SelectCar(3);
    EXPECT_TRUE(shown(select->txtLocked));
    EXPECT_EQ(select->txtLocked->text, "Locked car\n You must finish 2 tracks on the Rustler to unlock it.\n"
                                       "1 of 2 tracks finished with the Rustler");
    EXPECT_FALSE(shown(select->txtPrice));
    EXPECT_FALSE(shown(select->btnBuyCar));
    EXPECT_FALSE(race->btnStart->interactable);
    EXPECT_TRUE(log.Contains("tracks: 2 carId: 1 finishedTracks: 1"));
    EXPECT_EQ(log.Count("Coche bloqueado"), 1);
    // Bought has three values in these tests: 0 for sale, 1 owned and 2 locked.
    EXPECT_EQ(folders.QueryInt("select Bought from cars where Id = 4"), 2);
    EXPECT_FALSE(shown(select->txtMessage));  // nothing to announce at the start
}

// Unlocking takes two steps. Entering the garage only announces the car and leaves Bought at 2;
// selecting it writes 0, which puts it on sale but doesn't make it owned, so the race still can't
// start.
TEST_F(CarScreen, ALockedCarUnlocksWhenItsMasterHasFinishedExactlyTheRequiredTracks)
{
    // Tracks 1 and 3 with car 1 make two distinct tracks, exactly the number required.
    AddResult(1, 1);
    AddResult(3, 1);
    LogCapture log;
    // The balance equals the car's price, so its buy button is enabled once the lock is gone.
    Build(30000);
    // The garage says so on entering; the car itself opens when it is shown.
    EXPECT_TRUE(shown(select->txtMessage));
    EXPECT_EQ(select->txtMessage->text, "Ready to unlock: Ironclad GT. Choose it in the car list.");
    EXPECT_EQ(folders.QueryInt("select Bought from cars where Id = 4"), 2);
    select->SelectCar(3);
    EXPECT_EQ(folders.QueryInt("select Bought from cars where Id = 4"), 0);
    EXPECT_EQ(log.Count("Coche desbloqueado"), 1);
    EXPECT_FALSE(shown(select->txtLocked));
    EXPECT_TRUE(shown(select->txtPrice));
    EXPECT_EQ(select->txtPrice->text, "Price: 30000");
    EXPECT_TRUE(select->btnBuyCar->interactable);
    EXPECT_FALSE(race->btnStart->interactable);
}

TEST_F(CarScreen, TheLaterOfTwoEntriesWithOnePositionWinsAndAnUnclaimedPositionKeepsTheCar)
{
    Build(0);
    // The Hornet at index 1 and the Juggernaut at index 2 now both claim position 1. SelectCar
    // takes a position while carSelected is an index, so asking for 1 gives 2.
    select->carList[2].orderInDropDownCarList = 1;
    select->SelectCar(1);
    EXPECT_EQ(select->carSelected, 2);
    EXPECT_TRUE(model(2).activeSelf());
    // No entry claims position 7, so the car, its model and the setting stay as they were.
    select->SelectCar(7);
    EXPECT_EQ(select->carSelected, 2);
    EXPECT_TRUE(model(2).activeSelf());
    // The setting holds the index in carList, 2, and not the position asked for, 1.
    EXPECT_EQ(Settings::GetInt("CarSelected"), 2);
}

TEST_F(CarScreen, TheStandTurnsATenthOfADegreeEachPhysicsStep)
{
    Build(0);
    const float before = select->transform().localEulerAngles().y;
    // 50 steps of 0.1 degrees make 5 degrees; the tolerance of 0.2 is worth two steps.
    runner.Step(50);  // 1 s: 50 steps
    EXPECT_NEAR(select->transform().localEulerAngles().y - before, 5.f, 0.2f);
}
