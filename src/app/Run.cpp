#include "app/Run.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "scenes/SceneList.h"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace wl {

namespace {

// The data folder must exist and take writes; anything else is the user's to fix.
bool PrepareDataFolder(const std::filesystem::path& dir)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::cerr << "wreckline: can't create the data folder " << dir << ": " << ec.message() << "\n";
        return false;
    }
    auto probe = dir / ".write-test";
    {
        std::ofstream out(probe);
        if (!out) {
            std::cerr << "wreckline: the data folder " << dir << " is not writable\n";
            return false;
        }
    }
    std::filesystem::remove(probe, ec);
    return true;
}

int RunHeadless(const CommandLine& options, const std::string& sceneName)
{
    if (!SceneManager::LoadSceneNow(sceneName)) return 1;
    const int64_t frames = options.frames.value_or(1);
    for (int64_t i = 0; i < frames; ++i) SceneManager::Frame(Time::fixedDeltaTime);
    SceneManager::UnloadAll();
    return 0;
}

}  // namespace

int Run(const CommandLine& options)
{
    Paths::SetApplicationDataPath(Paths::ExecutableFolder());
    if (!options.dataDir.empty()) Paths::SetPersistentDataPath(std::filesystem::absolute(options.dataDir));
    const auto dataDir = Paths::persistentDataPath();
    if (!PrepareDataFolder(dataDir)) return 1;

    Log::Init({options.logFile.empty() ? dataDir / "wreckline.log" : std::filesystem::path(options.logFile), true});
    Settings::Open(dataDir / Settings::kFileName);
    Random::InitState(options.seed);
    RegisterAllScenes();

    std::string sceneName = options.scene.empty() ? FirstSceneName() : options.scene;
    if (!SceneManager::HasScene(sceneName)) {
        std::cerr << "wreckline: no scene named '" << sceneName << "'. Scenes:";
        for (auto& n : SceneManager::SceneNames()) std::cerr << " " << n;
        std::cerr << "\n";
        return 2;
    }
    int code = RunHeadless(options, sceneName);
    Log::Shutdown();
    return code;
}

}  // namespace wl
