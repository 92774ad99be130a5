#pragma once
#include <memory>
#include <string>
#include <vector>

namespace SQLite {
class Database;
}

namespace wl {

class AssetRequest;

// One packaged SQLite file and its placement on each platform: where it lives, how
// it gets there, and opening it.
//  - editor, Windows, macOS: <application data>/StreamingAssets/<file>, opened in place;
//  - iOS: <application data>/Raw/<file>, opened in place;
//  - Android: <persistent data>/<file>, copied out of the package's assets through
//    the asset reader when missing;
//  - Linux desktop: <persistent data>/<file>, copied once from the packaged
//    StreamingAssets/<file>, atomically.
// A file is never created empty: a missing or foreign file is an error naming it.
class DatabaseFile {
public:
    DatabaseFile(std::string fileName, std::vector<std::string> requiredTables);
    ~DatabaseFile();
    DatabaseFile(const DatabaseFile&) = delete;
    DatabaseFile& operator=(const DatabaseFile&) = delete;

    const std::string& fileName() const { return fileName_; }

    // The file's full path on the running platform.
    std::string Route() const;
    // The file's address inside the installed package (Android).
    std::string PackageAddress() const;

    // Android copy, step 1: sends the read request for the packaged file, to be
    // written to `route`. Step 2, FinishCopy, once that request is done: writes its
    // bytes to `route` through a temporary file renamed into place, or logs the
    // request's error text and writes nothing. Only the pending request is finished;
    // finishing it again does nothing.
    std::shared_ptr<AssetRequest> StartCopy(const std::string& route);
    void FinishCopy(const AssetRequest& request);
    bool copyPending() const { return pending_ != nullptr; }

    // Android: a file missing at `route` with no copy under way needs one.
    bool NeedsCopy(const std::string& route) const;

    // Gets the file to `route` before it is opened: waits for a pending copy to land
    // (Android) or copies the packaged file into the data folder (Linux desktop).
    // Throws when the file is not in place afterwards.
    void EnsurePlaced(const std::string& route);

    // Opens the file at `route` for reading and writing, never creating it, with
    // double-quoted text literals enabled. The first opening of a path also checks
    // that the file is a readable database holding the required tables.
    std::unique_ptr<SQLite::Database> Open(const std::string& route);

private:
    void CopyPackagedFile(const std::string& route);
    void Verify(SQLite::Database& db, const std::string& route) const;

    std::string fileName_;
    std::vector<std::string> requiredTables_;
    std::shared_ptr<AssetRequest> pending_;
    std::string pendingRoute_;
    std::string lastCopyError_;
    std::string verifiedRoute_;
};

}  // namespace wl
