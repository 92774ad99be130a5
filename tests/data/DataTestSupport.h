#pragma once
// Shared set-up for the data store tests: a game folder with packaged databases
// built from content/*.sql, a data folder, and a recorder of the statement texts
// that reach SQLite.
#include "support/TestSupport.h"

#include "platform/core/AssetReader.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Paths.h"
#include "platform/core/Platform.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

namespace wl::test {

namespace fs = std::filesystem;

// Builds an SQLite file from one of the content/*.sql sources.
inline void BuildDatabaseFromSource(const fs::path& file, const std::string& sqlSource)
{
    std::string sql;
    ASSERT_TRUE(ReadWholeFile(SourceFolder() / "content" / sqlSource, sql)) << sqlSource;
    fs::create_directories(file.parent_path());
    SQLite::Database db(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec(sql);
}

inline std::string FileBytes(const fs::path& file)
{
    std::string bytes;
    ReadWholeFile(file, bytes);
    return bytes;
}

// Every statement text that starts running on any connection while it lives.
class StatementRecorder {
public:
    StatementRecorder()
    {
        Active() = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Install));
    }
    ~StatementRecorder()
    {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&Install));
        Active() = nullptr;
    }
    StatementRecorder(const StatementRecorder&) = delete;
    StatementRecorder& operator=(const StatementRecorder&) = delete;

    // The recorded texts, without the store's own schema look-ups.
    std::vector<std::string> Game() const
    {
        std::vector<std::string> out;
        for (const auto& s : texts)
            if (s.find("sqlite_master") == std::string::npos && s.find("pragma_table_info") == std::string::npos &&
                s.rfind("-- PRAGMA", 0) != 0)
                out.push_back(s);
        return out;
    }
    bool Saw(const std::string& text) const
    {
        for (const auto& s : texts)
            if (s == text) return true;
        return false;
    }
    void Clear() { texts.clear(); }

    std::vector<std::string> texts;

private:
    static StatementRecorder*& Active()
    {
        static StatementRecorder* active = nullptr;
        return active;
    }
    static int Install(sqlite3* db, char**, const sqlite3_api_routines*)
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &Trace, nullptr);
        return SQLITE_OK;
    }
    static int Trace(unsigned, void*, void*, void* sql)
    {
        if (Active()) Active()->texts.emplace_back(static_cast<const char*>(sql));
        return 0;
    }
};

// A game installation in a temp folder: <tmp>/game holds StreamingAssets (and, for
// Android, assets/) with the packaged databases (on the test catalogue) and the
// economy file; <tmp>/data is the data folder.
class DataFolders {
public:
    DataFolders()
    {
        BuildDatabaseFromSource(packaged("GameDB.sqlite"), "GameDB.sql");
        SQLite::Database(packaged("GameDB.sqlite"), SQLite::OPEN_READWRITE).exec(kTestCatalogue);
        // The economy the start-up prices the catalogue from.
        fs::create_directories(game() / "StreamingAssets" / "content");
        fs::copy_file(SourceFolder() / "content" / "economy.json", game() / "StreamingAssets" / "content" / "economy.json");
        BuildDatabaseFromSource(packaged("RankingDB.sqlite"), "RankingDB.sql");
        fs::create_directories(game() / "assets");
        fs::copy_file(packaged("GameDB.sqlite"), game() / "assets" / "GameDB.sqlite");
        fs::copy_file(packaged("RankingDB.sqlite"), game() / "assets" / "RankingDB.sqlite");
        fs::create_directories(data());
        Use();
    }
    // Points the engine context's paths here (done on construction; again in the
    // fresh context of a next start).
    void Use() const
    {
        Paths::SetApplicationDataPath(game());
        Paths::SetPersistentDataPath(data());
    }

    fs::path game() const { return tmp_.path() / "game"; }
    fs::path data() const { return tmp_.path() / "data"; }
    fs::path packaged(const std::string& name) const { return game() / "StreamingAssets" / name; }
    fs::path placed(const std::string& name) const { return data() / name; }
    const TempDir& tmp() const { return tmp_; }

private:
    TempDir tmp_;
};

// Runs SQL on a file directly, outside the store.
inline void Exec(const fs::path& file, const std::string& sql)
{
    SQLite::Database db(file, SQLite::OPEN_READWRITE);
    db.exec(sql);
}

inline int64_t QueryInt(const fs::path& file, const std::string& sql)
{
    SQLite::Database db(file, SQLite::OPEN_READONLY);
    return db.execAndGet(sql).getInt64();
}

inline std::string QueryText(const fs::path& file, const std::string& sql)
{
    SQLite::Database db(file, SQLite::OPEN_READONLY);
    return db.execAndGet(sql).getString();
}

}  // namespace wl::test
