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

// Folder of the packaged assets the build made (StreamingAssets beside the game).
std::filesystem::path BuiltAssetsFolder();
std::filesystem::path SourceFolder();

}  // namespace wl::test
