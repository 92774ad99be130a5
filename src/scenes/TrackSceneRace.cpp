#include "scenes/TrackSceneRace.h"

#include "data/DBManager.h"
#include "data/SettingsKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/UISystem.h"
#include "race/CarSpawn.h"
#include "race/Chronometer.h"
#include "race/FinishLine.h"
#include "race/Opponents.h"
#include "flags/StaticVars.h"
#include "scenes/RaceMeter.h"
#include "race/RaceComplete.h"
#include "scenes/SceneList.h"
#include "scenes/TrackScene.h"
#include "vehicles/CarController.h"
#include "samples/WaypointCircuit.h"
#include "vehicles/CarDefinition.h"
#include "vehicles/WheelVehicle.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>

namespace wl {

namespace {

int32_t Credits(Scene* scene)
{
    DBManager* db = scene ? scene->FindObjectOfType<DBManager>() : nullptr;
    return db ? db->GetCredits() : 0;
}

// The outcome the race controller showed, judged as it judges: destroyed, then
// out of time, then complete.
std::string Outcome()
{
    if (!StaticVars::gameOver) return "none";
    if (StaticVars::playerDestroyed) return "destroyed";
    if (StaticVars::OutOfTime) return "outoftime";
    if (StaticVars::RaceComplete) return "complete";
    return "none";
}

}  // namespace

RaceResult RunTrackRace(const RaceSetup& setup)
{
    // Whatever ends the race (an error included), its scenes go before the engine's backends.
    SceneManager::UnloadOnExit unloadScenes;
    TrackDefinition track;
    try {
        track = LoadTrackById(setup.trackId);
    } catch (const TrackDefinitionError& e) {
        throw RaceSetupError(e.what());
    }
    const auto cars = LoadCarDefinitions(DefaultCarsFile());
    if (setup.car && (*setup.car < 0 || *setup.car >= static_cast<int>(cars.size())))
        throw RaceSetupError("no car " + std::to_string(*setup.car) + ": the garage's cars are 0 to " +
                             std::to_string(cars.size() - 1));
    if (setup.opponents && *setup.opponents < 0) throw RaceSetupError("the number of opponents can't be negative");

    // Boot: the data store places the database and trims the stored results; the
    // boot then leads straight to the track's registered race scene (not the garage),
    // built with this run's options (a restart reloads it the same way).
    if (!SceneManager::LoadSceneNow("Boot")) throw RaceSetupError("the Boot scene couldn't be loaded");
    if (setup.car) Settings::SetInt(SettingsKeys::CarSelected, *setup.car);
    SetRegisteredRaceOptions(TrackSceneOptions{setup.opponents, setup.autopilot, setup.driver});
    if (setup.seed) Random::InitState(*setup.seed);
    SceneManager::LoadScene(track.sceneName);
    SceneManager::Frame(Time::fixedDeltaTime);
    if (SceneManager::ActiveSceneName() != track.sceneName)
        throw RaceSetupError("the race scene " + track.sceneName + " couldn't be loaded");
    const int32_t balanceBefore = Credits(SceneManager::ActiveScene());
    SceneManager::Frame(Time::fixedDeltaTime);

    Scene* scene = SceneManager::ActiveScene();
    if (!scene || !UIOf(*scene).Click("BtnStart")) throw RaceSetupError("the race scene has no start control");
    const double startedAt = Time::time();

    RaceResult r;
    r.track = track.id;
    const auto* spawned = scene->FindObjectOfType<CarSpawn>();
    r.car = spawned ? spawned->CarToSpawn : Settings::GetInt(SettingsKeys::CarSelected);
    auto* opponents = scene->FindObjectOfType<Opponents>();
    r.opponents = opponents ? static_cast<int>(opponents->opponents.size()) : 0;
    r.driver = setup.autopilot ? setup.driver.name : "none";
    r.seed = Random::seed();
    Ref<RaceMeter> meter;
    if (auto* finish = scene->FindObjectOfType<FinishLine>()) {
        RaceMeter& m = finish->gameObject().AddComponent<RaceMeter>();
        m.circuit = scene->FindObjectOfType<WaypointCircuit>();
        if (opponents)
            for (CarController* c : opponents->opponents) m.opponentCars.push_back(&c->gameObject());
        meter.Reset(&m);
    }

    while (Time::time() - startedAt < setup.maxGameTime && SceneManager::ActiveScene() == scene) {
        SceneManager::Frame(Time::fixedDeltaTime);
        if (StaticVars::gameOver) break;
    }
    r.gameTime = Time::time() - startedAt;
    r.outcome = Outcome();
    if (meter) {
        const RaceMeter::Figures f = meter->Result();
        r.opponentsFinished = meter->opponentsFinished();
        r.position = f.position;
        r.contacts = f.contacts;
        r.damageDealt = f.damageDealt;
        r.kills = f.kills;
        r.selfWrecks = f.selfWrecks;
        r.stuck = f.stuck;
        r.minGap = f.minGap;
    }
    if (SceneManager::ActiveScene() == scene) {
        if (auto* clock = scene->FindObjectOfType<Chronometer>()) r.timeRemaining = clock->time;
        if (auto* spawn = scene->FindObjectOfType<CarSpawn>(); spawn && spawn->vehicle) r.health = spawn->vehicle->health;
        if (opponents) r.destroyed = opponents->GetOpponentsDestroyed();
        auto* complete = scene->FindObjectOfType<RaceComplete>();
        if (complete && r.outcome == "complete") {
            r.stored = complete->stored();
            r.error = complete->storeError();
            if (!r.stored && r.error.empty()) r.error = "the result was not stored";
        }
        if (r.stored) {
            // What this race's own transaction added and left, whatever other
            // instances sharing the data folder do meanwhile.
            r.reward = complete->storedReward();
            r.balance = complete->balanceAfter();
        } else {
            try {
                r.balance = Credits(scene);
            } catch (const std::exception& e) {
                if (r.error.empty() && r.outcome == "complete") r.error = e.what();
                r.balance = balanceBefore;
                Log::Error(std::string("The balance couldn't be read after the race: ") + e.what());
            }
        }
    }
    Log::Info("Race on " + track.sceneName + ": " + r.outcome);
    return r;
}

std::string RaceResultJson(const RaceResult& r)
{
    auto rounded = [](double v) { return std::round(v * 100.0) / 100.0; };
    nlohmann::ordered_json j;
    j["outcome"] = r.outcome;
    j["track"] = r.track;
    j["car"] = r.car;
    j["timeRemaining"] = rounded(r.timeRemaining);
    j["health"] = r.health;
    j["destroyed"] = r.destroyed;
    j["reward"] = r.reward;
    j["balance"] = r.balance;
    j["gameTime"] = rounded(r.gameTime);
    j["opponents"] = r.opponents;
    j["opponentsFinished"] = r.opponentsFinished;
    j["position"] = r.position;
    j["contacts"] = r.contacts;
    j["damageDealt"] = rounded(r.damageDealt);
    j["kills"] = r.kills;
    j["selfWrecks"] = r.selfWrecks;
    j["stuck"] = r.stuck;
    j["minGap"] = rounded(r.minGap);
    j["driver"] = r.driver;
    j["seed"] = r.seed;
    j["stored"] = r.stored;
    if (!r.error.empty()) j["error"] = r.error;
    return j.dump();
}

}  // namespace wl
