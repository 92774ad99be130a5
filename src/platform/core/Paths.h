#pragma once
#include <filesystem>

namespace wl {

// Where the game's files are.
//  - applicationDataPath: the installed game's folder (beside the executable on
//    Linux; the package file on Android).
//  - streamingAssetsPath: packaged read-only assets: applicationDataPath/StreamingAssets.
//  - persistentDataPath: the writable data folder: --data-dir, else
//    $XDG_DATA_HOME/wreckline, else ~/.local/share/wreckline.
//  - contentPath: the game's data files (cars, tracks): streamingAssetsPath/content.
class Paths {
public:
    static std::filesystem::path applicationDataPath();
    static std::filesystem::path streamingAssetsPath();
    static std::filesystem::path persistentDataPath();
    static std::filesystem::path contentPath();

    // Set at start-up from the executable's location and the command line, and by tests.
    static void SetApplicationDataPath(const std::filesystem::path& p);
    static void SetPersistentDataPath(const std::filesystem::path& p);

    // A scratch data folder is thrown away after its run (a batch race's): what is
    // written there need not survive a crash, so its files skip the flush to disk.
    // Off unless set.
    static bool persistentDataScratch();
    static void SetPersistentDataScratch(bool scratch);
    // Folder of the running executable (/proc/self/exe).
    static std::filesystem::path ExecutableFolder();
    // The default writable folder from the environment.
    static std::filesystem::path DefaultPersistentDataPath();
};

}  // namespace wl
