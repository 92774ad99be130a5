#include "scenes/TrackSceneRace.h"

#include "data/DBManager.h"
#include "data/SettingsKeys.h"
#include "platform/core/Log.h"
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
#include "scenes/SceneList.h"
#include "scenes/TrackScene.h"
#include "vehicles/CarController.h"
#include "vehicles/CarDefinition.h"
#include "vehicles/WheelVehicle.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>
#include <set>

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

// Beside the finish line: remembers every opponent car that has entered it.
class FinishWatcher : public Component {
public:
    std::set<const RigidBody*> opponents;

    void OnTriggerEnter(Collider& other) override
    {
        const RigidBody* body = other.attachedRigidbody();
        if (body && body->GetComponent<CarController>()) opponents.insert(body);
    }
};

}  // namespace

RaceResult RunTrackRace(const RaceSetup& setup)
{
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

    // Boot: the data store places the database and trims the stored results.
    if (!SceneManager::LoadSceneNow("Boot")) throw RaceSetupError("the Boot scene couldn't be loaded");
    SceneManager::Frame(Time::fixedDeltaTime);
    const int32_t balanceBefore = Credits(SceneManager::ActiveScene());
    if (setup.car) Settings::SetInt(SettingsKeys::CarSelected, *setup.car);

    // The track's registered race scene, built with this run's options (a restart
    // reloads it the same way).
    SetRegisteredRaceOptions(TrackSceneOptions{setup.opponents, setup.autopilot});
    if (!SceneManager::LoadSceneNow(track.sceneName)) throw RaceSetupError("the race scene " + track.sceneName + " couldn't be loaded");
    SceneManager::Frame(Time::fixedDeltaTime);

    Scene* scene = SceneManager::ActiveScene();
    if (!scene || !UIOf(*scene).Click("BtnStart")) throw RaceSetupError("the race scene has no start control");
    const double startedAt = Time::time();

    RaceResult r;
    r.track = track.id;
    r.car = Settings::GetInt(SettingsKeys::CarSelected);
    auto* opponents = scene->FindObjectOfType<Opponents>();
    r.opponents = opponents ? static_cast<int>(opponents->opponents.size()) : 0;
    Ref<FinishWatcher> watcher;
    if (auto* finish = scene->FindObjectOfType<FinishLine>()) watcher.Reset(&finish->gameObject().AddComponent<FinishWatcher>());

    while (Time::time() - startedAt < setup.maxGameTime && SceneManager::ActiveScene() == scene) {
        SceneManager::Frame(Time::fixedDeltaTime);
        if (StaticVars::gameOver) break;
    }
    r.gameTime = Time::time() - startedAt;
    r.outcome = Outcome();
    if (watcher) r.opponentsFinished = static_cast<int>(watcher->opponents.size());
    if (SceneManager::ActiveScene() == scene) {
        if (auto* clock = scene->FindObjectOfType<Chronometer>()) r.timeRemaining = clock->time;
        if (auto* spawn = scene->FindObjectOfType<CarSpawn>(); spawn && spawn->vehicle) r.health = spawn->vehicle->health;
        if (opponents) r.destroyed = opponents->GetOpponentsDestroyed();
        r.balance = Credits(scene);
        r.reward = r.balance - balanceBefore;
    }
    Log::Info("Race on " + track.sceneName + ": " + r.outcome);
    SceneManager::UnloadAll();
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
    return j.dump();
}

}  // namespace wl
