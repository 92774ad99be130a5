#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace SQLite {
class Database;
}

namespace wl {

class AssetRequest;

// The shape a packaged file must have: its tables and their columns. Columns of a
// table read with `select *` are taken by position, so there the names must stand
// in that order ("" for a column no statement names); elsewhere only presence counts.
struct TableShape {
    std::string name;
    std::vector<std::string> columns;
    bool positional = false;
};

// What a damaged file still holds, moved into the fresh copy: gets the damaged file
// (opened read-only) and the fresh copy (open in a transaction), returns a short
// account of what was kept ("balance 1200, 2 cars owned"), empty for nothing.
// Reading the damaged file may fail at any point: keep what was read before.
using Salvage = std::function<std::string(SQLite::Database& damaged, SQLite::Database& fresh)>;

struct DatabaseFormat {
    std::vector<TableShape> tables;
    // A further check of the contents: empty when sound, else what is wrong.
    std::function<std::string(SQLite::Database&)> checkContents;
    Salvage salvage;
};

// One packaged SQLite file and its placement on each platform: where it lives, how
// it gets there, and opening it.
//  - editor, Windows, macOS: <application data>/StreamingAssets/<file>, opened in place;
//  - iOS: <application data>/Raw/<file>, opened in place;
//  - Android: <persistent data>/<file>, copied out of the package's assets through
//    the asset reader when missing;
//  - Linux desktop: <persistent data>/<file>, copied once from the packaged
//    StreamingAssets/<file>, atomically.
// In a scratch data folder (Paths::persistentDataScratch, a batch race's) the desktop's
// copy is kept in memory instead, for the engine context's lifetime: no file at all.
// A file is never created empty. Every connection waits for another process's lock
// for up to kBusyTimeoutMs. The first opening of a copy in the data folder checks it
// (quick integrity check, the format's tables and columns, its contents); a damaged
// or foreign file is moved aside under a timestamped name, never deleted, a fresh
// copy of the packaged file takes its place with what could be salvaged, and a
// notice for the player says so (DataNotices).
class DatabaseFile {
public:
    static constexpr int kBusyTimeoutMs = 2000;

    // Where the file is used: by the platform's rule above, or always as a copy in
    // the data folder (copied from the package on first use), so the packaged file
    // is never written on any platform.
    enum class Placement { ByPlatform, DataFolderCopy };

    DatabaseFile(std::string fileName, DatabaseFormat format, Placement placement = Placement::ByPlatform);
    ~DatabaseFile();
    DatabaseFile(const DatabaseFile&) = delete;
    DatabaseFile& operator=(const DatabaseFile&) = delete;

    const std::string& fileName() const { return fileName_; }

    // The file's full path on the running platform ("memory:<context>/<file>" for a
    // copy kept in memory).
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
    // double-quoted text literals enabled and the busy timeout set. The first
    // opening of a path checks the file (and recovers a copy in the data folder).
    std::unique_ptr<SQLite::Database> Open(const std::string& route);

private:
    void CopyPackagedFile(const std::string& route);
    bool InMemory() const;                          // the copy is kept in memory (see above)
    void PlaceInMemory(const std::string& route);  // once a context
    void Place(const std::string& route);  // a fresh copy of the packaged file at route
    std::unique_ptr<SQLite::Database> Connect(const std::string& route) const;
    // Empty when the file at route is sound, else what is wrong with it. Throws
    // for what is not damage (a lock held too long, an unreadable folder).
    std::string Damage(const std::string& route) const;
    void Recover(const std::string& route, const std::string& damage);
    bool Recoverable() const;  // the file is a copy in the data folder

    std::string fileName_;
    DatabaseFormat format_;
    Placement placement_;
    std::shared_ptr<AssetRequest> pending_;
    std::string pendingRoute_;
    std::string lastCopyError_;
    std::string verifiedRoute_;
};

}  // namespace wl
