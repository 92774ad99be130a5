#pragma once
// What a race scene needs around it in a test: an engine context of its own (clean
// time, race flags, input, settings and a silent sound output), the packaged
// assets the build made, a fresh data folder and every scene registered.
#include "platform/core/Engine.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"
#include "scenes/SceneList.h"
#include "support/TestSupport.h"

namespace wl::test {

class RaceEnvironment {
public:
    RaceEnvironment()
    {
        Paths::SetApplicationDataPath(BuiltAssetsFolder().parent_path());
        Paths::SetPersistentDataPath(data.path());
        Settings::Open(data / "settings.json");
        RegisterAllScenes();
    }
    RaceEnvironment(const RaceEnvironment&) = delete;
    RaceEnvironment& operator=(const RaceEnvironment&) = delete;

    EngineScope engine;  // first: everything below lives in it
    TempDir data;
};

}  // namespace wl::test
