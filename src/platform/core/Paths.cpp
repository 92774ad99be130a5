/*
 * Resolves the folders for the program's assets and its saved data. Both base paths and the
 * scratch flag are held in the current Engine, so they belong to that engine rather than to the
 * process. A base path is worked out on its first read unless a setter has supplied one, and the
 * asset paths are derived from it on each call.
 */
#include "platform/core/Paths.h"

#include "platform/core/Engine.h"

#include <cstdlib>
#include <optional>

namespace wl {

namespace {
struct PathState {
    std::optional<std::filesystem::path> app;
    std::optional<std::filesystem::path> data;
    bool scratch = false;
};
std::optional<std::filesystem::path>& AppPath() { return Engine::Current().Get<PathState>().app; }
std::optional<std::filesystem::path>& DataPath() { return Engine::Current().Get<PathState>().data; }
}  // namespace

std::filesystem::path Paths::ExecutableFolder()
{
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // If the link can't be read, the working directory is used instead.
    if (ec) return std::filesystem::current_path(ec);
    return exe.parent_path();
}

std::filesystem::path Paths::DefaultPersistentDataPath()
{
    // A variable that is set but empty counts as unset and falls through to the next choice.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "wreckline";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "wreckline";
    return std::filesystem::temp_directory_path() / "wreckline";
}

std::filesystem::path Paths::applicationDataPath()
{
    if (!AppPath()) AppPath() = ExecutableFolder();
    return *AppPath();
}

std::filesystem::path Paths::streamingAssetsPath() { return applicationDataPath() / "StreamingAssets"; }

std::filesystem::path Paths::persistentDataPath()
{
    // The default is stored once found, so later changes to the environment have no effect.
    if (!DataPath()) DataPath() = DefaultPersistentDataPath();
    return *DataPath();
}

std::filesystem::path Paths::contentPath() { return streamingAssetsPath() / "content"; }

void Paths::SetApplicationDataPath(const std::filesystem::path& p) { AppPath() = p; }
void Paths::SetPersistentDataPath(const std::filesystem::path& p) { DataPath() = p; }

// Setting this flag leaves persistentDataPath unchanged.
bool Paths::persistentDataScratch() { return Engine::Current().Get<PathState>().scratch; }
void Paths::SetPersistentDataScratch(bool scratch) { Engine::Current().Get<PathState>().scratch = scratch; }

}  // namespace wl
