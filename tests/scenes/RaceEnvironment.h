#pragma once
// What a race scene needs around it in a test: an engine context of its own (clean
// time, race flags, input, settings and a silent sound output), the packaged
// assets the build made, a fresh data folder and every scene registered.
#include "platform/core/Engine.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"
#include "scenes/SceneList.h"
#include "support/TestSupport.h"

#include <optional>

namespace wl::test {

class RaceEnvironment {
public:
    RaceEnvironment() { Start(); }
    RaceEnvironment(const RaceEnvironment&) = delete;
    RaceEnvironment& operator=(const RaceEnvironment&) = delete;

    // The game's next run: a fresh context on the same data folder.
    void Restart()
    {
        engine.reset();
        engine.emplace();
        Start();
    }

    std::optional<EngineScope> engine{std::in_place};  // first: everything below lives in it
    TempDir data;

private:
    void Start()
    {
        Paths::SetApplicationDataPath(BuiltAssetsFolder().parent_path());
        Paths::SetPersistentDataPath(data.path());
        Settings::Open(data / "settings.json");
        RegisterAllScenes();
    }
};

}  // namespace wl::test
