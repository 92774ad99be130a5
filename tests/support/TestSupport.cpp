/*
 * Gives tests a temp folder that lives as long as its object, a scene advanced by whole frames,
 * and build and source paths fixed at compile time.
 */
#include "support/TestSupport.h"

#include <random>

namespace wl::test {

TempDir::TempDir()
{
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("wreckline-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Adds owner rights to the top folder first, so one a test made read-only can still be
    // emptied. Both calls report through ec, since a throw from a destructor would end the
    // program.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

SceneRunner::SceneRunner(const std::string& name) : scene_(std::make_unique<Scene>(name)) {}
SceneRunner::~SceneRunner() = default;

void SceneRunner::Step(int frames, double unscaledDelta)
{
    for (int i = 0; i < frames; ++i) scene_->Frame(unscaledDelta);
}

void SceneRunner::StepSeconds(double seconds, double unscaledDelta)
{
    // Adding 0.5 rounds to the nearest frame: 0.52 s at 0.02 s gives 26, even if the division
    // lands just below.
    int frames = static_cast<int>(seconds / unscaledDelta + 0.5);
    Step(frames, unscaledDelta);
}

#ifndef WL_BINARY_DIR
#define WL_BINARY_DIR "."
#endif
#ifndef WL_SOURCE_DIR
#define WL_SOURCE_DIR "."
#endif

std::filesystem::path BuiltAssetsFolder() { return std::filesystem::path(WL_BINARY_DIR) / "src/app/StreamingAssets"; }
std::filesystem::path SourceFolder() { return WL_SOURCE_DIR; }

}  // namespace wl::test
