// Damaged or foreign save files found at start-up: kept aside under a timestamped
// name, replaced by a fresh packaged copy holding what could still be read, and the
// player told. One case per kind of damage.
#include "DataTestSupport.h"

#include "data/DBManager.h"
#include "data/DataNotices.h"
#include "data/RankingManager.h"
#include "data/StartDB.h"
#include "platform/core/Log.h"

#include <fstream>
#include <functional>
#include <random>

namespace wl::test {
namespace {

// The fixed seed gives the same bytes on every run, since the standard defines the output of
// mt19937, so a failing case can be repeated.
std::string RandomBytes(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(rng() & 0xff);
    return out;
}

// Destroys one page and leaves the file's length unchanged. Given the rootpage of a table from
// sqlite_master, it hits the top of that table's tree while other tables stay readable.
void OverwritePage(const fs::path& file, int64_t page, unsigned seed)
{
    const int64_t pageSize = QueryInt(file, "PRAGMA page_size");
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    // SQLite numbers pages from 1, so page 1 starts at offset 0 and, with 4096-byte pages, page 3
    // starts at 8192.
    f.seekp((page - 1) * pageSize);
    const std::string junk = RandomBytes(static_cast<size_t>(pageSize), seed);
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

// One way to spoil the save, with what must be left after the boot. The apply function gets the
// path of a finished save and must close any handle it opens before returning, because the file's
// bytes are read next.
struct Damage {
    const char* what;
    std::function<void(const fs::path&)> apply;
    int32_t balance;  // after the boot: salvaged, or the packaged 3000
    bool carKept;     // car 2, bought before the damage, still owned
    bool trackKept;   // track 2, bought before the damage, still owned
    int64_t results;  // of the 3 stored before
};

class Recovery : public ::testing::Test {
protected:
    // Notices are static and outlive a test, so they are cleared on both sides: none left by an
    // earlier test is counted here, and none from here reaches a later one.
    Recovery() { DataNotices::Clear(); }
    ~Recovery() override { DataNotices::Clear(); }

    fs::path file(const char* name) const { return folders.placed(name); }

    // The player's save: 4321 credits, car 2 and track 2 bought, 3 results, 1 score.
    void PlaySomeGames()
    {
        // copy_file throws if the target exists, so the data folder must not hold this file yet.
        fs::copy_file(folders.packaged("GameDB.sqlite"), file("GameDB.sqlite"));
        Exec(file("GameDB.sqlite"),
             "UPDATE users SET Credits = 4321; UPDATE cars SET Bought = 1 WHERE Id = 2;"
             "UPDATE tracks SET Bought = 1 WHERE Id = 2;"
             "INSERT INTO results(UserId, TrackId, CarId, TimeRemaining, Health, DestroyedCars) VALUES"
             " (1, 1, 1, 30, 80, 1), (1, 2, 2, 12, 40, 0), (1, 1, 2, 45, 90, 3);"
             "INSERT INTO Ranking(Name, Score) VALUES ('Ada', 1200);");
    }

    // Boots as the game does and reads the balance through the store.
    int32_t Boot()
    {
        // Assigning the new runner destroys the previous scene, so a db pointer from an earlier
        // Boot is dead from here until Build sets it again.
        boot = std::make_unique<SceneRunner>();
        boot->Build([&](Scene& s) {
            GameObject& go = s.CreateGameObject("DB");
            db = &go.AddComponent<DBManager>();
            auto& start = go.AddComponent<StartDB>();
            // StartDB gets both stores before Step runs the scene, so one boot covers the game
            // database and the score database.
            start.DBManager = db;
            start.rankingManager = &go.AddComponent<RankingManager>();
        });
        boot->Step();
        return db->GetCredits();
    }

    // The one file kept aside for `name`.
    fs::path Aside(const char* name) const
    {
        std::vector<fs::path> found;
        const std::string prefix = std::string(name) + ".damaged-";
        for (const auto& e : fs::directory_iterator(folders.data()))
            if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path());
        // EXPECT is used because ASSERT can't be used in a function that returns a value. With no
        // match the empty path goes back and the caller's own checks fail next. With several, the
        // first in directory order is returned.
        EXPECT_EQ(found.size(), 1u) << name;
        return found.empty() ? fs::path() : found[0];
    }

    // Looks for the full path of the kept file inside the notice texts, so a notice that gives
    // just the file name doesn't count.
    bool Told(const fs::path& aside) const
    {
        for (const auto& n : DataNotices::All())
            if (n.find(aside.string()) != std::string::npos) return true;
        return false;
    }

    // Declared before boot so that it is destroyed after it: the scene and its stores go first,
    // then the folders they work in.
    DataFolders folders;
    std::unique_ptr<SceneRunner> boot;
    DBManager* db = nullptr;  // the booted scene's store
};

TEST_F(Recovery, EveryKindOfDamageToTheGameDatabaseBootsWithWhatCouldBeSalvaged)
{
    // The expectations follow what each kind of damage reaches. Cutting the file to 12288 bytes
    // still yields the balance and the car but loses the track and the results. Two user rows,
    // 4321 and 555, also count as damage, and the boot must settle on 555.
    const Damage cases[] = {
        {"empty", [](const fs::path& f) { WriteFileAtomically(f, ""); }, 3000, false, false, 0},
        {"truncated to three pages", [](const fs::path& f) { fs::resize_file(f, 3 * 4096); }, 4321, true, false, 0},
        {"random bytes", [](const fs::path& f) { WriteFileAtomically(f, RandomBytes(40960, 1)); }, 3000, false, false, 0},
        {"a foreign SQLite file",
         [](const fs::path& f) {
             // The save has to go first, or the open below would find it and add the table to it
             // instead of creating a new file.
             fs::remove(f);
             SQLite::Database other(f, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
             other.exec("CREATE TABLE notes (Id INTEGER PRIMARY KEY, Body TEXT); INSERT INTO notes VALUES (1, 'hi')");
         },
         3000, false, false, 0},
        {"a missing table", [](const fs::path& f) { Exec(f, "DROP TABLE Ranking"); }, 4321, true, true, 3},
        {"swapped columns",
         [](const fs::path& f) {
             // Credits now stands before Id, so a salvage that reads by position would take the id
             // for the balance. Getting 4321 back needs the columns to be found by name.
             Exec(f, "CREATE TABLE u2 (Credits INTEGER, Id INTEGER PRIMARY KEY); INSERT INTO u2 SELECT Credits, Id FROM users;"
                     "DROP TABLE users; ALTER TABLE u2 RENAME TO users;");
         },
         4321, true, true, 3},
        {"an overwritten page",
         [](const fs::path& f) { OverwritePage(f, QueryInt(f, "SELECT rootpage FROM sqlite_master WHERE name = 'tracks'"), 2); },
         4321, true, false, 3},
        {"a folder in its place",
         [](const fs::path& f) {
             // A directory can't be created while a file of the same name is there.
             fs::remove(f);
             fs::create_directories(f / "inside");
         },
         3000, false, false, 0},
        {"no user row", [](const fs::path& f) { Exec(f, "DELETE FROM users"); }, 3000, true, true, 3},
        {"two user rows", [](const fs::path& f) { Exec(f, "INSERT INTO users(Id, Credits) VALUES (2, 555)"); }, 555, true, true, 3},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an empty folder: a copy kept aside by the previous case would make Aside
        // find two, and the old save would make copy_file throw.
        fs::remove_all(folders.data());
        fs::create_directories(folders.data());
        DataNotices::Clear();
        PlaySomeGames();
        c.apply(file("GameDB.sqlite"));
        const bool folder = fs::is_directory(file("GameDB.sqlite"));
        // Read before Boot, which puts a fresh file at this path. A folder has no bytes to
        // compare, so that case checks for its inner directory instead.
        const std::string damagedBytes = folder ? "" : FileBytes(file("GameDB.sqlite"));

        EXPECT_EQ(Boot(), c.balance);
        const fs::path aside = Aside("GameDB.sqlite");
        // Nothing deleted: the damaged file is kept as it was.
        if (folder) {
            EXPECT_TRUE(fs::is_directory(aside / "inside"));
        } else {
            EXPECT_EQ(FileBytes(aside), damagedBytes);
        }
        EXPECT_TRUE(Told(aside)) << ::testing::PrintToString(DataNotices::All());
        EXPECT_EQ(QueryText(file("GameDB.sqlite"), "PRAGMA integrity_check"), "ok");
        // The case with two user rows must come out with one, and the case with none must gain
        // one.
        EXPECT_EQ(QueryInt(file("GameDB.sqlite"), "SELECT count(*) FROM users"), 1);
        EXPECT_EQ(QueryInt(file("GameDB.sqlite"), "SELECT Bought FROM cars WHERE Id = 2"), c.carKept ? 1 : 0);
        EXPECT_EQ(QueryInt(file("GameDB.sqlite"), "SELECT Bought FROM tracks WHERE Id = 2"), c.trackKept ? 1 : 0);
        EXPECT_EQ(QueryInt(file("GameDB.sqlite"), "SELECT count(*) FROM results"), c.results);
        // The fresh copy works: a race can be stored and the garage can buy.
        EXPECT_EQ(db->RecordRace(100, 1, 1, 1, 10, 50, 0), c.balance + 100);
    }
}

TEST_F(Recovery, ASoundSaveIsLeftAsItIsAndNobodyIsTold)
{
    PlaySomeGames();
    const std::string before = FileBytes(file("GameDB.sqlite"));
    // Same save as in the damage cases but unharmed, so a notice or a kept-aside file here would
    // mean the boot takes a good save for a bad one.
    EXPECT_EQ(Boot(), 4321);
    EXPECT_TRUE(DataNotices::All().empty());
    for (const auto& e : fs::directory_iterator(folders.data()))
        EXPECT_EQ(e.path().filename().string().find(".damaged-"), std::string::npos) << e.path();
}

TEST_F(Recovery, DamagedScoreDatabaseKeepsTheScoresItCanStillRead)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> apply;
        size_t scores;
    } cases[] = {
        {"random bytes", [](const fs::path& f) { WriteFileAtomically(f, RandomBytes(8192, 3)); }, 0},
        {"a foreign SQLite file", [](const fs::path& f) { Exec(f, "DROP TABLE Ranking; CREATE TABLE t (x)"); }, 0},
        {"swapped columns",
         [](const fs::path& f) {
             // Name is moved ahead of PlayerId, so both rows survive only if the columns are
             // matched by name.
             Exec(f, "CREATE TABLE r2 (Name TEXT, PlayerId INTEGER PRIMARY KEY, Score INTEGER, Date TEXT);"
                     "INSERT INTO r2 SELECT Name, PlayerId, Score, Date FROM Ranking; DROP TABLE Ranking;"
                     "ALTER TABLE r2 RENAME TO Ranking;");
         },
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folders.data());
        fs::create_directories(folders.data());
        DataNotices::Clear();
        fs::copy_file(folders.packaged("RankingDB.sqlite"), file("RankingDB.sqlite"));
        Exec(file("RankingDB.sqlite"), "INSERT INTO Ranking(Name, Score, Date) VALUES ('Ada', 800, '2026-01-02 10:00:00.000'),"
                                       " ('Bo', 1200, '2026-01-03 10:00:00.000')");
        c.apply(file("RankingDB.sqlite"));
        Boot();
        const fs::path aside = Aside("RankingDB.sqlite");
        EXPECT_TRUE(Told(aside)) << ::testing::PrintToString(DataNotices::All());

        // A second scene with its own RankingManager reads the scores, so the check rests on what
        // is in the file and not on lists held by the booted scene.
        SceneRunner scores;
        RankingManager* ranking = nullptr;
        scores.Build([&](Scene& s) { ranking = &s.CreateGameObject("R").AddComponent<RankingManager>(); });
        ranking->ObtenerRanking();
        // ASSERT, since the lines below index into the list.
        ASSERT_EQ(ranking->rankings.size(), c.scores);
        if (c.scores == 2) {
            // Bo with 1200 comes before Ada with 800. Ada's date shows that the Date column came
            // through the salvage intact.
            EXPECT_EQ(ranking->rankings[0].Name, "Bo");
            EXPECT_EQ(ranking->rankings[1].Date, Ranking::ParseDate("2026-01-02 10:00:00.000"));
        }
        ranking->InsertarPuntos("Cy", 10);  // saving works again
        ranking->ObtenerRanking();
        // The second read must replace the list: with two salvaged scores the size is 3, where
        // appending would give 5.
        EXPECT_EQ(ranking->rankings.size(), c.scores + 1);
    }
}

}  // namespace
}  // namespace wl::test
