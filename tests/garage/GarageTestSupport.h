#pragma once
// A game installation in a temp folder for the garage tests: the packaged game
// database built from content/GameDB.sql on the test catalogue, a data folder, stored settings in memory,
// and a headless scene holding the data store.
#include "support/TestSupport.h"

#include "data/DBManager.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace wl::test {

class GarageFolders {
public:
    GarageFolders()
    {
        namespace fs = std::filesystem;
        const fs::path packaged = tmp_ / "game" / "StreamingAssets" / "GameDB.sqlite";
        fs::create_directories(packaged.parent_path());
        std::string sql;
        if (!ReadWholeFile(SourceFolder() / "content" / "GameDB.sql", sql))
            throw std::runtime_error("content/GameDB.sql is missing");
        SQLite::Database(packaged, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE).exec(sql);
        SQLite::Database(packaged, SQLite::OPEN_READWRITE).exec(kTestCatalogue);
        // The game data the scenes read: cars, tracks and the economy.
        const fs::path content = packaged.parent_path() / "content";
        fs::create_directories(content);
        for (const char* file : {"cars.json", "economy.json"}) fs::copy_file(SourceFolder() / "content" / file, content / file);
        fs::copy(SourceFolder() / "content" / "tracks", content / "tracks", fs::copy_options::recursive);
        fs::create_directories(tmp_ / "data");
        Paths::SetApplicationDataPath(tmp_ / "game");
        Paths::SetPersistentDataPath(tmp_ / "data");
    }
    // Edits the packaged game database, before the game first copies it.
    void ExecPackaged(const std::string& sql) const
    {
        SQLite::Database(tmp_ / "game" / "StreamingAssets" / "GameDB.sqlite", SQLite::OPEN_READWRITE).exec(sql);
    }

    // Packages a file of content/ as it is (the SQL console's sample database).
    void PackageAsIs(const std::string& contentFile, const std::string& fileName) const
    {
        std::filesystem::copy_file(SourceFolder() / "content" / contentFile,
                                   tmp_ / "game" / "StreamingAssets" / fileName,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // Builds one more packaged database from its content/*.sql source.
    void Package(const std::string& sqlSource, const std::string& fileName) const
    {
        std::string sql;
        if (!ReadWholeFile(SourceFolder() / "content" / sqlSource, sql))
            throw std::runtime_error("content/" + sqlSource + " is missing");
        SQLite::Database(tmp_ / "game" / "StreamingAssets" / fileName, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE)
            .exec(sql);
    }

    // The game database as the store places it in the data folder.
    std::filesystem::path database() const { return tmp_ / "data" / "GameDB.sqlite"; }

    // Runs SQL on the placed database (placing it first through the store).
    void Exec(DBManager& store, const std::string& sql) const
    {
        store.GetCredits();  // places the file
        SQLite::Database(database(), SQLite::OPEN_READWRITE).exec(sql);
    }
    int QueryInt(const std::string& sql) const
    {
        return SQLite::Database(database(), SQLite::OPEN_READONLY).execAndGet(sql).getInt();
    }

private:
    TempDir tmp_;
};

}  // namespace wl::test
