/*
 * Ties scene names to the functions that build them. A race reaches BuildRaceScene by two routes:
 * a registered name, which takes the stored car, or RaceSceneBuilder, which fixes the car
 * beforehand. Both take their options from one RegisteredRace in the engine context, read when the
 * scene is built, so a change affects later builds only.
 */
#include "scenes/SceneList.h"

#include "data/SettingsKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "scenes/BootScene.h"
#include "scenes/CreditsScene.h"
#include "scenes/GarageScene.h"
#include "scenes/RaceSpineScene.h"
#include "scenes/RenderDemoScene.h"
#include "scenes/ScoresScene.h"
#include "scenes/ShowcaseScene.h"
#include "scenes/SqlConsoleScene.h"
#include "scenes/TrackCatalogue.h"
#include "scenes/TrackScene.h"

namespace wl {

namespace {
struct RegisteredRace {
    TrackSceneOptions options;
};
TrackSceneOptions& RegisteredRaceOptions() { return Engine::Current().Get<RegisteredRace>().options; }
void BuildRaceScene(Scene& scene, int trackId, int car)
{
    // This is a copy, so the car chosen for one race doesn't end up in the shared options.
    TrackSceneOptions options = RegisteredRaceOptions();
    options.car = car;
    BuildTrackScene(scene, CatalogueTrack(trackId), options);
}
}  // namespace

void SetRegisteredRaceOptions(const TrackSceneOptions& options) { RegisteredRaceOptions() = options; }

SceneManager::Builder RaceSceneBuilder(int trackId, int car)
{
    return [trackId, car](Scene& s) { BuildRaceScene(s, trackId, car); };
}

void RegisterAllScenes()
{
    SceneManager::Register("Boot", BuildBootScene);
    SceneManager::Register("Garage", BuildGarageScene);
    SceneManager::Register("Scores", BuildScoresScene);
    SceneManager::Register("SqlConsole", BuildSqlConsoleScene);
    SceneManager::Register("Credits", BuildCreditsScene);
    SceneManager::Register("RaceSpine", BuildRaceSpineScene);
    SceneManager::Register("RenderDemo", BuildRenderDemoScene);
    // One race scene per track file; with no usable track files there are none,
    // and whatever asks for a race says why.
    try {
        // The builder keeps the id, not the reference, because the catalogue may be read again
        // before the scene loads. The selected car is also looked up at that moment, not at
        // registration.
        for (const TrackDefinition& track : TrackCatalogue())
            SceneManager::Register(track.sceneName, [id = track.id](Scene& s) {
                BuildRaceScene(s, id, Settings::GetInt(SettingsKeys::CarSelected));
            });
    } catch (const TrackDefinitionError& e) {
        Log::Error(std::string("No race scenes: the tracks can't be read: ") + e.what());
    }
    SceneManager::Register("WreckShowcase", BuildWreckShowcaseScene);
}

const char* FirstSceneName() { return "Boot"; }

}  // namespace wl
