#pragma once
// A race scene without a track: the race widgets and controllers, a data store on a
// copy of the packaged database, the player's car from the real car list, and an
// opponents' parent with real opponent cars.
#include "data/DBManager.h"
#include "platform/core/Paths.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"
#include "race/CarSpawn.h"
#include "race/Opponents.h"
#include "race/RaceCars.h"
#include "race/RaceComplete.h"
#include "flags/StaticVars.h"
#include "scenes/RaceUI.h"
#include "support/TestSupport.h"
#include "vehicles/CarDefinition.h"
#include "vehicles/CarPrefabs.h"

#include <gtest/gtest.h>

namespace wl::test {

class RaceFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Paths::SetApplicationDataPath(BuiltAssetsFolder().parent_path());
        Paths::SetPersistentDataPath(data.path());
        Settings::Open(data / "settings.json");
        cars = LoadCarDefinitions(Paths::contentPath() / "cars.json");
        ASSERT_GE(cars.size(), 2u);
    }

    // Builds the scene with `opponentCount` opponents parked in a row and the
    // player's car `car` (its garage position) at the spawn point.
    void BuildRace(int opponentCount, int trackId = 1, int car = 0)
    {
        run.Build([&](Scene& s) {
            ui = BuildRaceUI(s);
            db = &s.CreateGameObject("DBManager").AddComponent<DBManager>();
            auto& spawnGo = s.CreateGameObject("CarSpawn");
            spawn = &spawnGo.AddComponent<CarSpawn>();
            spawn->Cars = RacePlayerCarPrefabs(cars);
            spawn->CarToSpawn = car;
            auto& parent = s.CreateGameObject("Opponents");
            for (int i = 0; i < opponentCount; ++i) {
                auto& car = s.Instantiate(OpponentCarPrefab(cars[static_cast<size_t>(i) % cars.size()]),
                                          Vec3(6.f * (i + 1), 0.f, 0.f), Quat(1, 0, 0, 0), &parent.transform());
                (void)car;
            }
            opponents = &parent.AddComponent<Opponents>();
            ui.raceComplete->opponents = opponents;
            ui.raceComplete->dbManager = db;
            ui.raceComplete->trackId = trackId;
        });
        run.Step();
    }

    TempDir data;
    SceneRunner run{"Race"};
    std::vector<CarDefinition> cars;
    RaceUI ui;
    DBManager* db = nullptr;
    CarSpawn* spawn = nullptr;
    Opponents* opponents = nullptr;
};

}  // namespace wl::test
