/*
 * Runs or watches a race and gathers its outcome into a RaceResult. RunTrackRace drives it all
 * itself: it checks the setup, loads Boot and then the race scene, presses the start control and
 * steps frames until the race is over. WatchRaceResult instead attaches a component that waits for
 * the same end while someone plays. Both paths share Outcome, AttachRaceMeter and ReadRaceEnd, and
 * both learn of the end from the global StaticVars flags. RaceResultJson turns the result into
 * text.
 */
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
#include "platform/ui/Button.h"
#include "platform/ui/UISystem.h"
#include "race/CarSpawn.h"
#include "race/Chronometer.h"
#include "race/FinishLine.h"
#include "race/Opponents.h"
#include "flags/StaticVars.h"
#include "scenes/RaceMeter.h"
#include "race/RaceComplete.h"
#include "scenes/TrackCatalogue.h"
#include "scenes/TrackScene.h"
#include "vehicles/CarController.h"
#include "samples/PlayerAutopilot.h"
#include "samples/WaypointCircuit.h"
#include "vehicles/CarDefinition.h"
#include "vehicles/WheelVehicle.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>

namespace wl {

namespace {

// A missing scene or data store counts as 0 credits. Errors from reading the store pass through to
// the caller, which decides whether they matter.
int32_t Credits(Scene* scene)
{
    DBManager* db = scene ? scene->FindObjectOfType<DBManager>() : nullptr;
    return db ? db->GetCredits() : 0;
}

// The outcome the race controller showed, judged as it judges: destroyed, then
// out of time, then complete.
std::string Outcome()
{
    // The other flags count only once gameOver is set, so a race cut off by the time limit reports
    // "none". The order decides when several are set: a player destroyed while RaceComplete is
    // also set comes out as "destroyed".
    if (!StaticVars::gameOver) return "none";
    if (StaticVars::playerDestroyed) return "destroyed";
    if (StaticVars::OutOfTime) return "outoftime";
    if (StaticVars::RaceComplete) return "complete";
    return "none";
}

// The meter of the race's figures, beside the finish line.
Ref<RaceMeter> AttachRaceMeter(Scene& scene)
{
    // Without a finish line the reference stays empty, and ReadRaceEnd then leaves the meter's
    // figures at their RaceResult defaults, such as position 1 and minGap -1.
    Ref<RaceMeter> meter;
    if (auto* finish = scene.FindObjectOfType<FinishLine>()) {
        RaceMeter& m = finish->gameObject().AddComponent<RaceMeter>();
        m.circuit = scene.FindObjectOfType<WaypointCircuit>();
        // The cars are copied into the meter once, so the opponents must already be on the grid
        // when this runs.
        if (auto* opponents = scene.FindObjectOfType<Opponents>())
            for (CarController* c : opponents->opponents) m.opponentCars.push_back(&c->gameObject());
        meter.Reset(&m);
    }
    return meter;
}

// What the race scene shows once the race is over: the meter's figures, clock,
// health, destroyed opponents, whether the result was stored, balance and reward.
void ReadRaceEnd(Scene& scene, RaceMeter* meter, int32_t balanceBefore, RaceResult& r)
{
    // The caller must have set r.outcome before this, since the storage part below depends on it.
    // Objects absent from the scene leave their fields at the defaults.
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
    if (auto* clock = scene.FindObjectOfType<Chronometer>()) r.timeRemaining = clock->time;
    if (auto* spawn = scene.FindObjectOfType<CarSpawn>(); spawn && spawn->vehicle) r.health = spawn->vehicle->health;
    if (auto* opponents = scene.FindObjectOfType<Opponents>()) r.destroyed = opponents->GetOpponentsDestroyed();
    auto* complete = scene.FindObjectOfType<RaceComplete>();
    // Only a completed race is asked whether it was stored; after any other outcome stored stays
    // false and the error stays empty. A completed race that wasn't stored always gets some error
    // text.
    if (complete && r.outcome == "complete") {
        r.stored = complete->stored();
        r.error = complete->storeError();
        if (!r.stored && r.error.empty()) r.error = "the result was not stored";
    }
    // stored can be true only if the branch above ran, so complete is not null here.
    if (r.stored) {
        // What this race's own transaction added and left, whatever other
        // instances sharing the data folder do meanwhile.
        r.reward = complete->storedReward();
        r.balance = complete->balanceAfter();
    } else {
        // Nothing was stored, so the reward stays 0 and the balance comes from the data store. If
        // that read fails, the balance from before the race stands in, and a finished race still
        // yields a result. An error already noted is kept, as it tells why the storing failed.
        try {
            r.balance = Credits(&scene);
        } catch (const std::exception& e) {
            if (r.error.empty() && r.outcome == "complete") r.error = e.what();
            r.balance = balanceBefore;
            Log::Error(std::string("The balance couldn't be read after the race: ") + e.what());
        }
    }
}

// Beside the finish line of a race played in a window: the start control's click
// starts the watch, the first outcome ends it.
class RaceResultWatcher : public Component {
public:
    std::function<void(const RaceResult&)> onResult;
    int trackId = 0;

    // Runs before the race: it notes the balance, attaches the meter and listens for the start
    // click. A failed balance read is only logged and leaves balanceBefore_ at 0, so the race can
    // still be played and reported.
    void Start() override
    {
        Scene& scene = gameObject().scene();
        try {
            balanceBefore_ = Credits(&scene);
        } catch (const std::exception& e) {
            Log::Error(std::string("The balance couldn't be read before the race: ") + e.what());
        }
        meter_ = AttachRaceMeter(scene);
        if (GameObject* start = scene.Find("BtnStart", true))
            if (auto* button = start->GetComponent<Button>())
                button->onClick.AddListener([this] {
                    // Only the first click sets the start time; later ones don't shorten the
                    // measured race.
                    if (!started_) startedAt_ = Time::time();
                    started_ = true;
                });
    }

    void LateUpdate() override
    {
        // A gameOver flag seen before the start click is ignored. reported_ is set before the
        // figures are read, so an exception on the way can't lead to a second report in the next
        // frame.
        if (reported_ || !started_ || !StaticVars::gameOver) return;
        reported_ = true;
        Scene& scene = gameObject().scene();
        RaceResult r;
        r.track = trackId;
        if (auto* spawn = scene.FindObjectOfType<CarSpawn>()) r.car = spawn->CarToSpawn;
        if (auto* opponents = scene.FindObjectOfType<Opponents>()) r.opponents = static_cast<int>(opponents->opponents.size());
        auto* autopilot = scene.FindObjectOfType<PlayerAutopilot>();
        r.driver = autopilot ? autopilot->profile.name : "none";
        r.seed = Random::seed();
        // Has to come before ReadRaceEnd, which looks at the outcome to decide whether to read the
        // stored result.
        r.outcome = Outcome();
        r.gameTime = Time::time() - startedAt_;
        ReadRaceEnd(scene, meter_.get(), balanceBefore_, r);
        if (onResult) onResult(r);
    }

private:
    Ref<RaceMeter> meter_;
    int32_t balanceBefore_ = 0;
    double startedAt_ = 0.0;
    bool started_ = false;
    bool reported_ = false;
};

}  // namespace

void WatchRaceResult(Scene& scene, std::function<void(const RaceResult&)> onResult)
{
    auto* finish = scene.FindObjectOfType<FinishLine>();
    if (!finish || !scene.FindObjectOfType<CarSpawn>()) return;
    int trackId = 0;
    try {
        // The scene knows its name but not its track id, so the catalogue is searched for it. With
        // no match, or a catalogue that can't be read, the id stays 0 and the race is still
        // reported.
        for (const TrackDefinition& t : TrackCatalogue())
            if (t.sceneName == scene.name()) trackId = t.id;
    } catch (const TrackDefinitionError& e) {
        Log::Warning(std::string("Race results won't name the track: ") + e.what());
    }
    auto& watcher = finish->gameObject().AddComponent<RaceResultWatcher>();
    // Both fields are filled in after the component has been added, which works because only
    // LateUpdate reads them, not Start.
    watcher.onResult = std::move(onResult);
    watcher.trackId = trackId;
}

RaceResult RunTrackRace(const RaceSetup& setup)
{
    // Whatever ends the race (an error included), its scenes go before the engine's backends.
    SceneManager::UnloadOnExit unloadScenes;
    TrackDefinition track;
    try {
        // The catalogue's error is rethrown as RaceSetupError, so callers handle one type for
        // every setup that can't be raced.
        track = CatalogueTrack(setup.trackId);
    } catch (const TrackDefinitionError& e) {
        throw RaceSetupError(e.what());
    }
    const auto cars = LoadCarDefinitions(DefaultCarsFile());
    // Checked before Boot and before the car is written to the settings, so a bad number is never
    // stored. With five cars, 0 to 4 pass, while 5 and -1 are refused.
    if (setup.car && (*setup.car < 0 || *setup.car >= static_cast<int>(cars.size())))
        throw RaceSetupError("no car " + std::to_string(*setup.car) + ": the garage's cars are 0 to " +
                             std::to_string(cars.size() - 1));
    if (setup.opponents && *setup.opponents < 0) throw RaceSetupError("the number of opponents can't be negative");

    // Boot: the data store places the database and trims the stored results; the
    // boot then leads straight to the track's race scene (not the garage), built
    // from this setup by value (a restart rebuilds it the same way).
    if (!SceneManager::LoadSceneNow("Boot")) throw RaceSetupError("the Boot scene couldn't be loaded");
    if (setup.car) Settings::SetInt(SettingsKeys::CarSelected, *setup.car);
    // Seeding after Boot and before the race scene is built means random numbers drawn during Boot
    // can't shift the sequence the race gets.
    if (setup.seed) Random::InitState(*setup.seed);
    TrackSceneOptions options;
    // Without a car in the setup, the one stored in the settings is used, and it doesn't go
    // through the range check above.
    options.car = setup.car.value_or(Settings::GetInt(SettingsKeys::CarSelected));
    options.opponents = setup.opponents;
    options.autopilot = setup.autopilot;
    options.driver = setup.driver;
    SceneManager::LoadScene(track.sceneName, [track, options](Scene& s) { BuildTrackScene(s, track, options); });
    // The load is requested first and a frame is stepped before the active scene's name is
    // compared, so the builder must have run by the end of this frame.
    SceneManager::Frame(Time::fixedDeltaTime);
    if (SceneManager::ActiveSceneName() != track.sceneName)
        throw RaceSetupError("the race scene " + track.sceneName + " couldn't be loaded");
    // Read before the start control is pressed, so that it can serve as the fallback balance in
    // ReadRaceEnd.
    const int32_t balanceBefore = Credits(SceneManager::ActiveScene());
    SceneManager::Frame(Time::fixedDeltaTime);

    Scene* scene = SceneManager::ActiveScene();
    if (!scene || !UIOf(*scene).Click("BtnStart")) throw RaceSetupError("the race scene has no start control");
    // Taken right after the click, so loading and the two frames before it count neither as race
    // time nor towards maxGameTime.
    const double startedAt = Time::time();

    RaceResult r;
    r.track = track.id;
    const auto* spawned = scene->FindObjectOfType<CarSpawn>();
    r.car = spawned ? spawned->CarToSpawn : options.car;
    auto* opponents = scene->FindObjectOfType<Opponents>();
    r.opponents = opponents ? static_cast<int>(opponents->opponents.size()) : 0;
    r.driver = setup.autopilot ? setup.driver.name : "none";
    r.seed = Random::seed();
    // Attached before the first counted frame, so the meter is in place for the whole measured
    // race.
    Ref<RaceMeter> meter = AttachRaceMeter(*scene);

    // Ends at the time limit, when another scene becomes active, or on gameOver. At 0.02 s a
    // frame, the default 120 s comes to about 6000 frames.
    while (Time::time() - startedAt < setup.maxGameTime && SceneManager::ActiveScene() == scene) {
        SceneManager::Frame(Time::fixedDeltaTime);
        if (StaticVars::gameOver) break;
    }
    r.gameTime = Time::time() - startedAt;
    r.outcome = Outcome();
    // If the scene was replaced during the race, the pointer may no longer be valid, so nothing is
    // read through it. The result then keeps its outcome and game time, with defaults for the
    // figures from the end of the race.
    if (SceneManager::ActiveScene() == scene) ReadRaceEnd(*scene, meter.get(), balanceBefore, r);
    Log::Info("Race on " + track.sceneName + ": " + r.outcome);
    return r;
}

std::string RaceResultJson(const RaceResult& r)
{
    // To the hundredth; a clock that ran a few ms past zero reads 0, not -0.
    auto rounded = [](double v) { return std::round(v * 100.0) / 100.0 + 0.0; };
    // The ordered type writes the keys in the order they are added here, so the lines of different
    // races can be compared directly.
    nlohmann::ordered_json j;
    j["outcome"] = r.outcome;
    j["track"] = r.track;
    j["car"] = r.car;
    // 12.3456 is written as 12.35. A clock at -0.004 rounds to -0, which the added 0.0 turns into
    // plain 0.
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
    // The key is left out when there is no error, so readers must treat it as optional.
    if (!r.error.empty()) j["error"] = r.error;
    // Without an indent argument, dump writes everything on one line, and line breaks inside
    // strings are escaped.
    return j.dump();
}

}  // namespace wl
