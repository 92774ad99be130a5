#include "data/DatabaseFile.h"

#include "platform/core/AssetReader.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Platform.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

namespace wl {

namespace {

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool FileExists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
}

}  // namespace

DatabaseFile::DatabaseFile(std::string fileName, std::vector<std::string> requiredTables)
    : fileName_(std::move(fileName)), requiredTables_(std::move(requiredTables))
{
}

DatabaseFile::~DatabaseFile() = default;

std::string DatabaseFile::Route() const
{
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
    if (!WriteFileAtomically(route, request.bytes(), &why)) {
        lastCopyError_ = why;
        Log::Error("Couldn't write the copy of " + fileName_ + ": " + why);
        return;
    }
    Log::Info("Copied " + fileName_ + " to " + route);
}

void DatabaseFile::EnsurePlaced(const std::string& route)
{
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
    default: break;  // the packaged file is opened in place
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
    if (!WriteFileAtomically(route, bytes, &why)) {
        throw std::runtime_error("Can't place " + fileName_ + " at " + route + ": " + why);
    }
    Log::Info("Placed " + fileName_ + " in the data folder: " + route);
}

std::unique_ptr<SQLite::Database> DatabaseFile::Open(const std::string& route)
{
    if (route.empty()) throw std::runtime_error("No path for " + fileName_ + " on " + Platform::Name(Platform::Current()));
    std::error_code ec;
    if (!std::filesystem::is_regular_file(route, ec)) throw std::runtime_error(fileName_ + " not found at " + route);
    std::unique_ptr<SQLite::Database> db;
    try {
        db = std::make_unique<SQLite::Database>(route, SQLite::OPEN_READWRITE);
    } catch (const SQLite::Exception& e) {
        throw SQLite::Exception("Can't open " + route + ": " + e.what(), e.getErrorCode());
    }
    // The game's statements write values in double quotes: keep them text literals.
    sqlite3_db_config(db->getHandle(), SQLITE_DBCONFIG_DQS_DML, 1, nullptr);
    sqlite3_db_config(db->getHandle(), SQLITE_DBCONFIG_DQS_DDL, 1, nullptr);
    if (verifiedRoute_ != route) {
        Verify(*db, route);
        verifiedRoute_ = route;
    }
    return db;
}

void DatabaseFile::Verify(SQLite::Database& db, const std::string& route) const
{
    std::vector<std::string> tables;
    try {
        SQLite::Statement query(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
        while (query.executeStep()) tables.push_back(Lower(query.getColumn(0).getString()));
    } catch (const SQLite::Exception& e) {
        throw SQLite::Exception(route + " is not a readable SQLite database: " + e.what(), e.getErrorCode());
    }
    std::string missing;
    for (const auto& required : requiredTables_) {
        if (std::find(tables.begin(), tables.end(), Lower(required)) != tables.end()) continue;
        missing += (missing.empty() ? "" : ", ") + required;
    }
    if (!missing.empty()) {
        throw std::runtime_error(route + " is not the game's " + fileName_ + " (missing tables: " + missing + ")");
    }
}

}  // namespace wl
