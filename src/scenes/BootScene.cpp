#include "scenes/BootScene.h"

#include "data/DBManager.h"
#include "data/StartDB.h"
#include "platform/core/Scene.h"

namespace wl {

void BuildBootScene(Scene& scene)
{
    GameObject& db = scene.CreateGameObject("DBManager");
    auto& store = db.AddComponent<DBManager>();
    db.AddComponent<StartDB>().DBManager = &store;
}

}  // namespace wl
