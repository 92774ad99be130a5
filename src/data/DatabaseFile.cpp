#include "data/DatabaseFile.h"

#include "data/BusyRetry.h"
#include "data/DataNotices.h"

#include "platform/core/AssetReader.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/DataSync.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Platform.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <map>
#include <stdexcept>

namespace wl {

namespace {

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

namespace fs = std::filesystem;

std::string Join(const std::vector<std::string>& parts)
{
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : ", ") + p;
    return out;
}

std::vector<std::string> TableNames(const std::vector<TableShape>& tables)
{
    std::vector<std::string> names;
    for (const auto& t : tables) names.push_back(t.name);
    return names;
}

// A path as an SQLite URI's path: the characters a URI gives a meaning to, escaped.
std::string UriPath(const std::string& path)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// A placed copy holds the packaged file's bytes and nothing of the player's yet:
// should a crash cut it short, the next start finds it missing or damaged and
// places it again. The first commit into it flushes it, and its folder, to the disk.
constexpr FlushToDisk kPlacedCopyFlush = FlushToDisk::Later;

// The databases of a scratch data folder, kept in memory while the engine context
// lives: one connection each holds its data (SQLite frees an in-memory database with
// its last connection), under a name no other context uses.
struct MemoryDatabases {
    std::string folder = "wreckline-" + std::to_string(++last);  // this context's names' prefix
    std::map<std::string, std::unique_ptr<SQLite::Database>> holders;  // by route
    static inline std::atomic<unsigned> last{0};
};

// Called before the store's first use of SQLite in the process. SQLite counts its
// memory in use under one process-wide lock by default, at every allocation of every
// connection: the races of a batch on many threads queued on it. Nothing reads the
// count. (A setting takes effect only before SQLite's first use.)
void ConfigureSqlite()
{
    static const bool uncounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    (void)uncounted;
}

constexpr const char* kMemoryPrefix = "memory:";

// The URI SQLite opens an in-memory route under: names starting with '/' are shared
// by every connection of the process that opens them.
std::string MemoryUri(const std::string& route)
{
    return "file:/" + UriPath(route.substr(std::string_view(kMemoryPrefix).size())) + "?vfs=memdb";
}

bool FileExists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
}

}  // namespace

DatabaseFile::DatabaseFile(std::string fileName, DatabaseFormat format, Placement placement)
    : fileName_(std::move(fileName)), format_(std::move(format)), placement_(placement)
{
}

DatabaseFile::~DatabaseFile() = default;

bool DatabaseFile::InMemory() const
{
    // Where the file would be a copy in a data folder that is thrown away after its
    // run (a batch race's), and the packaged file can be read directly.
    const auto platform = Platform::Current();
    return Paths::persistentDataScratch() && platform != RuntimePlatform::Android &&
           (placement_ == Placement::DataFolderCopy || platform == RuntimePlatform::LinuxDesktop);
}

std::string DatabaseFile::Route() const
{
    if (InMemory()) return kMemoryPrefix + Engine::Current().Get<MemoryDatabases>().folder + "/" + fileName_;
    if (placement_ == Placement::DataFolderCopy && Platform::Current() != RuntimePlatform::Android)
        return (Paths::persistentDataPath() / fileName_).string();
    switch (Platform::Current()) {
    case RuntimePlatform::Editor:
    case RuntimePlatform::Windows:
    case RuntimePlatform::MacOS: return Paths::applicationDataPath().string() + "/StreamingAssets/" + fileName_;
    case RuntimePlatform::IOS: return Paths::applicationDataPath().string() + "/Raw/" + fileName_;
    case RuntimePlatform::Android: return Paths::persistentDataPath().string() + "/" + fileName_;
    case RuntimePlatform::LinuxDesktop: return (Paths::persistentDataPath() / fileName_).string();
    }
    return {};
}

std::string DatabaseFile::PackageAddress() const
{
    return "jar:file://" + Paths::applicationDataPath().string() + "!/assets/" + fileName_;
}

bool DatabaseFile::NeedsCopy(const std::string& route) const
{
    return Platform::Current() == RuntimePlatform::Android && !pending_ && !FileExists(route);
}

std::shared_ptr<AssetRequest> DatabaseFile::StartCopy(const std::string& route)
{
    auto request = AssetReader::Get(PackageAddress());
    pending_ = request;
    pendingRoute_ = route;
    lastCopyError_.clear();
    Log::Info("Copying " + fileName_ + " out of the package to " + route);
    request->Send();
    return request;
}

void DatabaseFile::FinishCopy(const AssetRequest& request)
{
    if (pending_.get() != &request || !request.isDone()) return;
    auto keep = std::move(pending_);  // the copy ends here whatever happens next
    const std::string route = std::move(pendingRoute_);
    using Result = AssetRequest::Result;
    if (request.result() == Result::ConnectionError || request.result() == Result::ProtocolError) {
        lastCopyError_ = request.error();
        Log::Error(request.error());
        return;
    }
    if (request.bytes().empty()) {
        lastCopyError_ = "the packaged " + fileName_ + " is empty";
        Log::Error("Nothing copied: " + lastCopyError_);
        return;
    }
    std::string why;
    if (!WriteFileAtomically(route, request.bytes(), &why, kPlacedCopyFlush)) {
        lastCopyError_ = why;
        Log::Error("Couldn't write the copy of " + fileName_ + ": " + why);
        return;
    }
    Log::Info("Copied " + fileName_ + " to " + route);
}

void DatabaseFile::EnsurePlaced(const std::string& route)
{
    if (InMemory()) {
        PlaceInMemory(route);
        return;
    }
    if (pending_) {
        auto request = pending_;
        request->Wait();
        FinishCopy(*request);
    }
    switch (Platform::Current()) {
    case RuntimePlatform::Android:
        if (!FileExists(route)) {
            throw std::runtime_error(fileName_ + " is not in place at " + route + ": the copy out of the package failed" +
                                     (lastCopyError_.empty() ? std::string() : " (" + lastCopyError_ + ")"));
        }
        break;
    case RuntimePlatform::LinuxDesktop:
        if (!FileExists(route)) CopyPackagedFile(route);
        break;
    default:  // the packaged file is opened in place, unless it is always copied
        if (placement_ == Placement::DataFolderCopy && !FileExists(route)) CopyPackagedFile(route);
        break;
    }
}

void DatabaseFile::CopyPackagedFile(const std::string& route)
{
    const auto packaged = Paths::streamingAssetsPath() / fileName_;
    std::string bytes;
    if (!ReadWholeFile(packaged, bytes)) {
        throw std::runtime_error("Can't place " + fileName_ + ": the packaged file " + packaged.string() +
                                 " is missing or unreadable");
    }
    if (bytes.empty()) throw std::runtime_error("Can't place " + fileName_ + ": the packaged file " + packaged.string() + " is empty");
    std::string why;
    if (!WriteFileAtomically(route, bytes, &why, kPlacedCopyFlush)) {
        throw std::runtime_error("Can't place " + fileName_ + " at " + route + ": " + why);
    }
    Log::Info("Placed " + fileName_ + " in the data folder: " + route);
}

void DatabaseFile::PlaceInMemory(const std::string& route)
{
    auto& holders = Engine::Current().Get<MemoryDatabases>().holders;
    if (holders.count(route)) return;
    ConfigureSqlite();
    const auto packaged = Paths::streamingAssetsPath() / fileName_;
    if (!FileExists(packaged.string()))
        throw std::runtime_error("Can't place " + fileName_ + ": the packaged file " + packaged.string() + " is missing");
    auto holder = std::make_unique<SQLite::Database>(MemoryUri(route),
                                                     SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_URI);
    // The packaged file as it stands, read without locks or a journal.
    SQLite::Database source("file:" + UriPath(packaged.string()) + "?immutable=1", SQLite::OPEN_READONLY | SQLite::OPEN_URI);
    sqlite3_backup* copy = sqlite3_backup_init(holder->getHandle(), "main", source.getHandle(), "main");
    if (!copy) throw SQLite::Exception(holder->getHandle());
    sqlite3_backup_step(copy, -1);
    if (sqlite3_backup_finish(copy) != SQLITE_OK) throw SQLite::Exception(holder->getHandle());
    holders.emplace(route, std::move(holder));
    Log::Info("Placed " + fileName_ + " in memory: " + route);
}

std::unique_ptr<SQLite::Database> DatabaseFile::Connect(const std::string& route) const
{
    ConfigureSqlite();
    std::unique_ptr<SQLite::Database> db;
    try {
        if (InMemory())
            db = std::make_unique<SQLite::Database>(MemoryUri(route), SQLite::OPEN_READWRITE | SQLite::OPEN_URI,
                                                    kBusyTimeoutMs);
        else
            db = std::make_unique<SQLite::Database>(route, SQLite::OPEN_READWRITE, kBusyTimeoutMs);
    } catch (const SQLite::Exception& e) {
        throw SQLite::Exception("Can't open " + route + ": " + e.what(), e.getErrorCode());
    }
    // The game's statements write values in double quotes: keep them text literals.
    sqlite3_db_config(db->getHandle(), SQLITE_DBCONFIG_DQS_DML, 1, nullptr);
    sqlite3_db_config(db->getHandle(), SQLITE_DBCONFIG_DQS_DDL, 1, nullptr);
    // A scratch data folder (a batch race's) is thrown away after its run: its
    // commits need no journal on the disk and no flush.
    if (Recoverable() && Paths::persistentDataScratch()) db->exec("PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY");
    // Every committed write (purchase, result, score) is a change of the data folder
    // that storage mirrored elsewhere must copy.
    sqlite3_commit_hook(
        db->getHandle(),
        [](void*) {
            DataSync::Changed();
            return 0;
        },
        nullptr);
    return db;
}

std::unique_ptr<SQLite::Database> DatabaseFile::Open(const std::string& route)
{
    if (route.empty()) throw std::runtime_error("No path for " + fileName_ + " on " + Platform::Name(Platform::Current()));
    if (InMemory()) return Connect(route);  // a copy of the packaged file, made just now
    std::error_code ec;
    if (verifiedRoute_ != route) {
        if (Recoverable()) RemoveStaleTempFiles(route);  // copies cut short by a killed process
        if (!fs::exists(fs::symlink_status(route, ec))) throw std::runtime_error(fileName_ + " not found at " + route);
        const std::string damage = Damage(route);  // a lock passes up: the caller's operation retries
        if (!damage.empty()) {
            if (!Recoverable()) throw std::runtime_error(route + " " + damage);
            Recover(route, damage);
        }
        verifiedRoute_ = route;
    }
    if (!fs::is_regular_file(route, ec)) throw std::runtime_error(fileName_ + " not found at " + route);
    return Connect(route);
}

bool DatabaseFile::Recoverable() const
{
    // Only a copy in the data folder is the player's to repair; a packaged file
    // opened in place is the installation's.
    const auto platform = Platform::Current();
    return placement_ == Placement::DataFolderCopy || platform == RuntimePlatform::LinuxDesktop ||
           platform == RuntimePlatform::Android;
}

std::string DatabaseFile::Damage(const std::string& route) const
{
    std::error_code ec;
    if (fs::is_directory(route, ec)) return "is a folder, not a database file";
    if (!fs::is_regular_file(route, ec)) return "is not a regular file";
    if (fs::file_size(route, ec) == 0) return "is empty (missing tables: " + Join(TableNames(format_.tables)) + ")";
    try {
        auto db = Connect(route);
        SQLite::Statement check(*db, "SELECT quick_check FROM pragma_quick_check(1)");
        const std::string verdict = check.executeStep() ? check.getColumn(0).getText("") : std::string("no answer");
        if (verdict != "ok") return "fails the integrity check (" + verdict + ")";
        check.reset();

        std::vector<std::string> missing;
        for (const TableShape& table : format_.tables) {
            SQLite::Statement info(*db, "SELECT name FROM pragma_table_info(?)");
            info.bind(1, table.name);
            std::vector<std::string> columns;
            while (info.executeStep()) columns.push_back(Lower(info.getColumn(0).getText("")));
            if (columns.empty()) {
                missing.push_back(table.name);
                continue;
            }
            for (size_t i = 0; i < table.columns.size(); ++i) {
                const std::string want = Lower(table.columns[i]);
                const bool found = table.positional
                                       ? i < columns.size() && (want.empty() || columns[i] == want)
                                       : std::find(columns.begin(), columns.end(), want) != columns.end();
                if (!found) {
                    std::vector<std::string> expected;
                    for (const auto& c : table.columns) expected.push_back(c.empty() ? "?" : c);
                    return "has table " + table.name + " with columns (" + Join(columns) + ") instead of (" +
                           Join(expected) + ")";
                }
            }
        }
        if (!missing.empty()) return "is not the game's " + fileName_ + " (missing tables: " + Join(missing) + ")";
        if (format_.checkContents) {
            const std::string wrong = format_.checkContents(*db);
            if (!wrong.empty()) return wrong;
        }
    } catch (const SQLite::Exception& e) {
        if (IsBusy(e)) throw;
        const int code = e.getErrorCode() & 0xff;
        if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_FORMAT)
            return std::string("is not a readable SQLite database (") + e.what() + ")";
        throw SQLite::Exception(route + ": " + e.what(), e.getErrorCode());  // not damage: the disk, the folder
    }
    return {};
}

void DatabaseFile::Place(const std::string& route)
{
    if (Platform::Current() == RuntimePlatform::Android) {
        auto request = StartCopy(route);
        request->Wait();
        FinishCopy(*request);
        std::error_code ec;
        if (!fs::is_regular_file(route, ec))
            throw std::runtime_error("Can't place a fresh " + fileName_ + ": the copy out of the package failed (" +
                                     lastCopyError_ + ")");
        return;
    }
    CopyPackagedFile(route);
}

void DatabaseFile::Recover(const std::string& route, const std::string& damage)
{
    Log::Error(route + " " + damage + ": moving it aside and starting from a fresh copy");
    const std::string aside = AsideName(route, "damaged").string();
    std::error_code ec;
    fs::rename(route, aside, ec);
    if (ec) throw std::runtime_error(route + " " + damage + ", and it can't be moved aside: " + ec.message());
    // A journal belongs to the file it was written for: it goes with it, or it
    // would be played back into the fresh copy.
    for (const char* companion : {"-journal", "-wal", "-shm"}) {
        if (fs::exists(route + companion, ec)) fs::rename(route + companion, aside + companion, ec);
    }
    Place(route);

    std::string salvaged;
    if (format_.salvage && fs::is_regular_file(aside, ec) && fs::file_size(aside, ec) > 0) {
        try {
            // Read as it stands: no locks, no journal played back, nothing written.
            SQLite::Database damaged("file:" + UriPath(aside) + "?immutable=1", SQLite::OPEN_READONLY | SQLite::OPEN_URI);
            // Tables stay readable when other entries of a damaged schema point past its end.
            damaged.exec("PRAGMA writable_schema = ON");
            auto fresh = Connect(route);
            SQLite::Transaction transaction(*fresh);
            salvaged = format_.salvage(damaged, *fresh);
            transaction.commit();
        } catch (const std::exception& e) {
            Log::Warning("Nothing could be salvaged from " + aside + ": " + e.what());
            salvaged.clear();
        }
    }
    std::string notice = fileName_ + " was damaged (it " + damage + ") and has been replaced by a fresh copy. " +
                         "The old file is kept as " + aside + ". ";
    notice += salvaged.empty() ? "Nothing could be recovered from it." : "Recovered from it: " + salvaged + ".";
    Log::Warning(notice);
    DataNotices::Add(notice);
}

}  // namespace wl
