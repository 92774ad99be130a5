#include "scenes/SceneList.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "scenes/BootScene.h"
#include "scenes/CreditsScene.h"
#include "scenes/GarageScene.h"
#include "scenes/RaceSpineScene.h"
#include "scenes/RenderDemoScene.h"
#include "scenes/ScoresScene.h"
#include "scenes/ShowcaseScene.h"
#include "scenes/SqlConsoleScene.h"
#include "scenes/TrackScene.h"

namespace wl {

namespace {
struct RegisteredRace {
    TrackSceneOptions options;
};
TrackSceneOptions& RegisteredRaceOptions() { return Engine::Current().Get<RegisteredRace>().options; }
void BuildRegisteredTrack(Scene& scene, int trackId)
{
    BuildTrackScene(scene, LoadTrackById(trackId), RegisteredRaceOptions());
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
    SceneManager::Register("Track1", [](Scene& s) { BuildRegisteredTrack(s, 1); });
    SceneManager::Register("Track2", [](Scene& s) { BuildRegisteredTrack(s, 2); });
    SceneManager::Register("Track3", [](Scene& s) { BuildRegisteredTrack(s, 3); });
    SceneManager::Register("Track4", [](Scene& s) { BuildRegisteredTrack(s, 4); });
    SceneManager::Register("WreckShowcase", BuildWreckShowcaseScene);
}

const char* FirstSceneName() { return "Boot"; }

}  // namespace wl
