#include "scenes/BootScene.h"

#include "data/DBManager.h"
#include "data/RankingManager.h"
#include "data/StartDB.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "scenes/TrackCatalogue.h"

namespace wl {

namespace {
// Moves on to the garage once the database is in place (its start-up runs first:
// components start in creation order). A scene asked for before the boot ran (a race
// opened straight from the command line) follows it instead.
class LeaveBoot : public Component {
public:
    std::string nextScene = "Garage";
    void Start() override
    {
        if (!SceneManager::loadPending() && SceneManager::HasScene(nextScene)) SceneManager::LoadScene(nextScene);
    }
};
}  // namespace

void BuildBootScene(Scene& scene)
{
    GameObject& db = scene.CreateGameObject("DBManager");
    auto& store = db.AddComponent<DBManager>();
    auto& start = db.AddComponent<StartDB>();
    start.DBManager = &store;
    start.rankingManager = &db.AddComponent<RankingManager>();
    try {
        for (const TrackDefinition& t : TrackCatalogue()) start.trackFiles.emplace_back(t.id, t.name);
    } catch (const TrackDefinitionError& e) {
        Log::Warning(std::string("No tracks added to the database: the track files can't be read: ") + e.what());
    }
    scene.CreateGameObject("Boot").AddComponent<LeaveBoot>();
}

}  // namespace wl
