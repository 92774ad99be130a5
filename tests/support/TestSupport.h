#pragma once
#include "platform/core/Scene.h"

#include <filesystem>
#include <memory>
#include <string>

namespace wl::test {

// A fresh folder under the system temp folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// A headless scene under test: build it inside Build(), then step frames of 0.02 s.
class SceneRunner {
public:
    explicit SceneRunner(const std::string& name = "Test");
    ~SceneRunner();
    Scene& scene() { return *scene_; }
    // Runs fn inside a build scope, so every component created wakes when it returns.
    template <class F>
    void Build(F&& fn)
    {
        Scene::BuildScope scope(*scene_);
        fn(*scene_);
    }
    void Step(int frames = 1, double unscaledDelta = 0.02);
    void StepSeconds(double seconds, double unscaledDelta = 0.02);

private:
    std::unique_ptr<Scene> scene_;
};

// The balance and prices the store and garage tests start from, whatever the shipped
// economy is tuned to: run on a packaged game database built from content/GameDB.sql.
inline constexpr const char* kTestCatalogue =
    "UPDATE users SET Credits = 3000;"
    "UPDATE cars SET Cost = CASE Id WHEN 1 THEN 0 WHEN 2 THEN 8000 WHEN 3 THEN 18000 WHEN 4 THEN 30000 "
    "WHEN 5 THEN 45000 ELSE 70000 END;"
    "UPDATE tracks SET Cost = CASE Id WHEN 1 THEN 0 WHEN 2 THEN 10000 WHEN 3 THEN 20000 ELSE 32000 END;";

// Folder of the packaged assets the build made (StreamingAssets beside the game).
std::filesystem::path BuiltAssetsFolder();
std::filesystem::path SourceFolder();

}  // namespace wl::test
