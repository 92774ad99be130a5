// Performance stages are bought in the tuning garage, in order, through the same
// one-transaction purchase as cars; the race car gets the stage chosen for it as far
// as its stages are bought; a database placed before stages were sold gets an empty
// stages table and keeps everything else.
#include "data/DBManager.h"
#include "garage/GarageTestSupport.h"
#include "garage/GarageText.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "race/CarSpawn.h"
#include "scenes/GarageScene.h"
#include "scenes/TrackScene.h"
#include "vehicles/CarDefinition.h"
#include "vehicles/WheelVehicle.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

using namespace wl;

namespace {

class PerformanceStage : public ::testing::Test {
protected:
    void SetUp() override { SceneManager::Register("Garage", BuildGarageScene); }
    void TearDown() override { SceneManager::UnloadAll(); }
    static Scene& S() { return *SceneManager::ActiveScene(); }
    static std::string TextOf(const char* name) { return S().Find(name, true)->GetComponent<Text>()->text; }

    // The top speed (km/h) and the torque at standstill of the race car that
    // spawns now for car number `car`.
    std::pair<int, float> RaceCar(int car)
    {
        test::SceneRunner run("Track1");
        TrackSceneOptions options;
        options.car = car;
        const TrackScene built = BuildTrackScene(run.scene(), LoadTrackById(1), options);
        run.Step();
        const WheelVehicle* v = built.carSpawn->vehicle;
        return {v->GetMaxSpeed(), v->MotorTorque().Evaluate(0.f)};
    }

    test::GarageFolders folders;
};

TEST_F(PerformanceStage, TheNextStageIsBoughtOnceInOrderAndTheRaceCarGetsIt)
{
    const CarDefinition rustler = LoadCarDefinitions(DefaultCarsFile()).at(0);
    ASSERT_GE(rustler.stages.size(), 2u);
    const int first = rustler.stages[0].cost, second = rustler.stages[1].cost;
    folders.ExecPackaged("UPDATE users SET Credits = " + std::to_string(first + second + 5));
    const auto stock = RaceCar(0);

    ASSERT_TRUE(SceneManager::LoadSceneNow("Garage"));
    SceneManager::Frame(0.02);
    ASSERT_TRUE(UIOf(S()).Click("BtnTuning"));
    SceneManager::Frame(0.02);
    EXPECT_NE(TextOf("TxtStageOffer").find("Price: " + std::to_string(first)), std::string::npos) << TextOf("TxtStageOffer");
    ASSERT_TRUE(UIOf(S()).Click("BtnBuyStage"));
    EXPECT_EQ(TextOf("TxtCredits"), "Credits: " + std::to_string(second + 5));
    EXPECT_EQ(Settings::GetInt("0_PerformanceStage"), 1) << "the stage bought is the one chosen";
    EXPECT_NE(TextOf("TxtStageOffer").find("Stage 2"), std::string::npos) << TextOf("TxtStageOffer");
    EXPECT_EQ(TextOf("CarMessage"), "Bought stage 1 for " + garagetext::Amount(first) + " credits");
    ASSERT_TRUE(UIOf(S()).Click("BtnBuyStage"));
    EXPECT_EQ(TextOf("TxtCredits"), "Credits: 5");
    EXPECT_EQ(Settings::GetInt("0_PerformanceStage"), 2);
    EXPECT_EQ(folders.QueryInt("SELECT count(*) FROM stages WHERE CarId = 1"), 2);
    SceneManager::UnloadAll();

    // The store refuses what the buttons don't offer, and takes nothing for it.
    DBManager store;
    EXPECT_EQ(store.PurchaseStage(1, 2, second).status, PurchaseStatus::AlreadyOwned);
    EXPECT_EQ(store.PurchaseStage(2, 2, 1).status, PurchaseStatus::Locked) << "stage 1 of the Hornet comes first";
    EXPECT_EQ(store.PurchaseStage(1, 3, 1000000).status, PurchaseStatus::NotEnoughCredits);
    EXPECT_EQ(store.GetCredits(), 5);

    const auto staged = RaceCar(0);
    EXPECT_EQ(staged.first, static_cast<int>(static_cast<float>(stock.first) * (1.f + rustler.stages[1].topSpeed)));
    EXPECT_NEAR(staged.second, stock.second * (1.f + rustler.stages[1].torque), 0.01f);
    // A stage chosen but not bought races as the stages bought.
    Settings::SetInt("0_PerformanceStage", 3);
    EXPECT_EQ(RaceCar(0).first, staged.first);
    Settings::SetInt("1_PerformanceStage", 3);
    EXPECT_EQ(RaceCar(1).first, LoadCarDefinitions(DefaultCarsFile()).at(1).player.motorTorque.keys().back().time);
}

TEST_F(PerformanceStage, ADatabasePlacedBeforeStagesGetsAnEmptyStagesTableAndKeepsEverythingElse)
{
    DBManager store;
    folders.Exec(store, "DROP TABLE stages; UPDATE users SET Credits = 4321; "
                        "INSERT INTO results (UserId, TrackId, CarId, TimeRemaining, Health, DestroyedCars) VALUES (1, 1, 1, 9, 80, 2)");
    store.LoadDB();
    EXPECT_EQ(folders.QueryInt("SELECT count(*) FROM sqlite_master WHERE name = 'stages'"), 1);
    EXPECT_EQ(store.StagesBought(1), 0);
    EXPECT_EQ(store.GetCredits(), 4321);
    EXPECT_EQ(folders.QueryInt("SELECT count(*) FROM results"), 1);
    store.LoadDB();  // a second start changes nothing
    EXPECT_EQ(folders.QueryInt("SELECT count(*) FROM results"), 1);
}

}  // namespace
