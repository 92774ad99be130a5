/*
 * Holds named scene builders and the one active scene, all in state fetched from the current
 * engine context. A load request is only recorded at first. Frame runs the active scene and then
 * passes the request to LoadSceneNow, which destroys the old scene, builds the new one and calls
 * the loaded callback. The builder that was used is remembered, so the same scene can be rebuilt
 * later.
 */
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
    SceneManager::Builder activeBuilder;  // what built the active scene, for its reloads
    std::string pending;
    SceneManager::Builder pendingBuilder;  // empty: the registered one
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

void SceneManager::LoadScene(const std::string& name) { LoadScene(name, nullptr); }

void SceneManager::LoadScene(const std::string& name, Builder builder)
{
    // There is one request slot: a second LoadScene before the end of the frame replaces the
    // first, name and builder together.
    M().pending = name;
    M().pendingBuilder = std::move(builder);
    M().hasPending = true;
}

void SceneManager::ReloadActiveScene()
{
    if (M().active) LoadScene(M().active->name());
}

bool SceneManager::loadPending() { return M().hasPending; }

Scene* SceneManager::ActiveScene() { return M().active.get(); }

std::string SceneManager::ActiveSceneName() { return M().active ? M().active->name() : std::string(); }

bool SceneManager::LoadSceneNow(const std::string& name) { return LoadSceneNow(name, nullptr); }

bool SceneManager::LoadSceneNow(const std::string& name, Builder builder)
{
    auto& m = M();
    // For the active scene's own name the remembered builder wins over the registered one, so a
    // scene loaded with its own builder reloads even if its name was never registered.
    if (!builder && m.active && m.active->name() == name) builder = m.activeBuilder;
    if (!builder) {
        auto it = m.builders.find(name);
        if (it == m.builders.end()) {
            Log::Error("Scene '" + name + "' couldn't be loaded: no scene of that name is registered");
            // Returning before the reset below leaves the active scene running when the name is
            // unknown.
            return false;
        }
        builder = it->second;
    }
    m.active.reset();  // the old scene's objects go first, then the new one is built
    m.activeBuilder = std::move(builder);
    m.active = std::make_unique<Scene>(name);
    {
        Scene::BuildScope scope(*m.active);
        Builder build = m.activeBuilder;  // the builder may load another scene meanwhile
        build(*m.active);
    }
    if (m.onLoaded) m.onLoaded(*m.active);
    return true;
}

void SceneManager::Frame(double unscaledDelta)
{
    AssetReader::Pump();  // finished background reads become visible to this frame
    if (M().active) M().active->Frame(unscaledDelta);
    // Comes after the scene's frame, so code that asked for the load is not destroyed while it
    // still runs.
    ApplyPendingLoad();
}

void SceneManager::ApplyPendingLoad()
{
    auto& m = M();
    if (!m.hasPending) return;
    // The flag is cleared and the request moved out before building, so a LoadScene made by the
    // builder counts as a new request and waits for the next call.
    m.hasPending = false;
    std::string name = std::move(m.pending);
    Builder builder = std::move(m.pendingBuilder);
    m.pendingBuilder = nullptr;
    LoadSceneNow(name, std::move(builder));
}

// Registered builders and the loaded callback are kept, so scenes can be loaded again afterwards.
void SceneManager::UnloadAll()
{
    M().active.reset();
    M().activeBuilder = nullptr;
    M().pendingBuilder = nullptr;
    M().hasPending = false;
}

void SceneManager::SetOnLoaded(std::function<void(Scene&)> callback) { M().onLoaded = std::move(callback); }

}  // namespace wl
