#include "platform/core/SceneManager.h"

#include "platform/core/Engine.h"
#include "platform/core/AssetReader.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <map>

namespace wl {

namespace {
struct ManagerState {
    std::map<std::string, SceneManager::Builder> builders;
    std::unique_ptr<Scene> active;
    std::string pending;
    bool hasPending = false;
    std::function<void(Scene&)> onLoaded;
};
ManagerState& M()
{
    return Engine::Current().Get<ManagerState>();
}
}  // namespace

void SceneManager::Register(const std::string& name, Builder builder) { M().builders[name] = std::move(builder); }

bool SceneManager::HasScene(const std::string& name) { return M().builders.count(name) > 0; }

std::vector<std::string> SceneManager::SceneNames()
{
    std::vector<std::string> out;
    for (auto& [n, b] : M().builders) out.push_back(n);
    return out;
}

void SceneManager::LoadScene(const std::string& name)
{
    M().pending = name;
    M().hasPending = true;
}

void SceneManager::ReloadActiveScene()
{
    if (M().active) LoadScene(M().active->name());
}

bool SceneManager::loadPending() { return M().hasPending; }

Scene* SceneManager::ActiveScene() { return M().active.get(); }

std::string SceneManager::ActiveSceneName() { return M().active ? M().active->name() : std::string(); }

bool SceneManager::LoadSceneNow(const std::string& name)
{
    auto& m = M();
    auto it = m.builders.find(name);
    if (it == m.builders.end()) {
        Log::Error("Scene '" + name + "' couldn't be loaded: no scene of that name is registered");
        return false;
    }
    m.active.reset();  // the old scene's objects go first, then the new one is built
    m.active = std::make_unique<Scene>(name);
    {
        Scene::BuildScope scope(*m.active);
        it->second(*m.active);
    }
    if (m.onLoaded) m.onLoaded(*m.active);
    return true;
}

void SceneManager::Frame(double unscaledDelta)
{
    AssetReader::Pump();  // finished background reads become visible to this frame
    if (M().active) M().active->Frame(unscaledDelta);
    ApplyPendingLoad();
}

void SceneManager::ApplyPendingLoad()
{
    auto& m = M();
    if (!m.hasPending) return;
    m.hasPending = false;
    std::string name = std::move(m.pending);
    LoadSceneNow(name);
}

void SceneManager::UnloadAll()
{
    M().active.reset();
    M().hasPending = false;
}

void SceneManager::SetOnLoaded(std::function<void(Scene&)> callback) { M().onLoaded = std::move(callback); }

}  // namespace wl
