#pragma once
// What a race scene needs around it in a test: the packaged assets the build made,
// a fresh data folder, clean race flags and input, a silent sound output and every
// scene registered.
#include "platform/audio/AudioBackend.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "flags/StaticVars.h"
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
    ~RaceEnvironment()
    {
        SceneManager::UnloadAll();
        StaticVars::RestoreVars();
        Input::Reset();
        Settings::CloseForTesting();
    }
    RaceEnvironment(const RaceEnvironment&) = delete;
    RaceEnvironment& operator=(const RaceEnvironment&) = delete;

    TempDir data;
};

}  // namespace wl::test
