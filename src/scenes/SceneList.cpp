#include "scenes/SceneList.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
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
// A track's race scene as the garage loads it: the catalogue's track, built with
// the session's race options.
void BuildRegisteredTrack(Scene& scene, int trackId)
{
    BuildTrackScene(scene, CatalogueTrack(trackId), RegisteredRaceOptions());
}
}  // namespace

void SetRegisteredRaceOptions(const TrackSceneOptions& options) { RegisteredRaceOptions() = options; }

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
        for (const TrackDefinition& track : TrackCatalogue())
            SceneManager::Register(track.sceneName, [id = track.id](Scene& s) { BuildRegisteredTrack(s, id); });
    } catch (const TrackDefinitionError& e) {
        Log::Error(std::string("No race scenes: the tracks can't be read: ") + e.what());
    }
    SceneManager::Register("WreckShowcase", BuildWreckShowcaseScene);
}

const char* FirstSceneName() { return "Boot"; }

}  // namespace wl
