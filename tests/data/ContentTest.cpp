// The shipped database sources: the schema the statements rely on and a starting
// catalogue the garage can use.
#include "DataTestSupport.h"
#include "platform/core/AtomicFile.h"

#include <map>
#include <set>

namespace wl::test {
namespace {

// Checks databases made from the SQL sources, and the packaged copies of them. For each Content
// test the fixture builds a fresh GameDB.sqlite in a temp folder, and the tests open it read-only,
// so one can't affect another. Columns and Names turn a table's layout into plain values, because
// code that runs SELECT * reads its fields by position and breaks when a column moves. The last
// two tests also look at the built assets folder: the first skips when the game database isn't
// there, while the second fails without a packaged chinook.db.
struct ColumnInfo {
    std::string name;
    std::string type;
    bool primaryKey;
};

std::vector<ColumnInfo> Columns(SQLite::Database& db, const std::string& table)
{
    std::vector<ColumnInfo> out;
    SQLite::Statement q(db, "SELECT name, upper(type), pk FROM pragma_table_info(?)");
    q.bind(1, table);
    while (q.executeStep()) out.push_back({q.getColumn(0).getString(), q.getColumn(1).getString(), q.getColumn(2).getInt() == 1});
    return out;
}

std::vector<std::string> Names(const std::vector<ColumnInfo>& columns)
{
    std::vector<std::string> out;
    for (const auto& c : columns) out.push_back(c.name);
    return out;
}

class Content : public ::testing::Test {
protected:
    Content() { BuildDatabaseFromSource(file, "GameDB.sql"); }
    // Must stay declared before file, whose initialiser uses it; both are ready when the
    // constructor body builds the database.
    TempDir tmp;
    fs::path file = tmp / "GameDB.sqlite";
};

TEST_F(Content, GameDatabaseColumnsSitWhereTheStatementsReadThem)
{
    SQLite::Database db(file, SQLite::OPEN_READONLY);
    EXPECT_EQ(Names(Columns(db, "users")), (std::vector<std::string>{"Id", "Credits"}));
    EXPECT_EQ(Names(Columns(db, "cars")), (std::vector<std::string>{"Id", "Name", "Cost", "Bought"}));
    // Bought and Cost stand the other way round than in cars, so position 2 is a price there and a
    // state here.
    EXPECT_EQ(Names(Columns(db, "tracks")), (std::vector<std::string>{"Id", "Name", "Bought", "Cost"}));
    // In SQLite only a key declared exactly INTEGER becomes another name for the rowid; INT
    // PRIMARY KEY would not, hence the check on the type as well as the key.
    for (const char* table : {"cars", "tracks", "results"}) {
        auto columns = Columns(db, table);
        EXPECT_TRUE(columns[0].primaryKey && columns[0].type == "INTEGER") << table << ": Id is the rowid";
    }
    auto ranking = Columns(db, "Ranking");
    EXPECT_EQ(ranking[0].name, "PlayerId");
    EXPECT_TRUE(ranking[0].primaryKey && ranking[0].type == "INTEGER");
    for (const char* table : {"users", "cars", "tracks", "results", "Ranking"})
        for (const auto& c : Columns(db, table))
            if (c.name != "Name") {
                EXPECT_EQ(c.type, "INTEGER") << table << "." << c.name;
            }
}

TEST_F(Content, StartingCatalogueIsPlayable)
{
    SQLite::Database db(file, SQLite::OPEN_READONLY);
    EXPECT_EQ(db.execAndGet("SELECT count(*) FROM users").getInt(), 1);
    EXPECT_EQ(db.execAndGet("SELECT Id FROM users").getInt(), 1);
    EXPECT_GE(db.execAndGet("SELECT Credits FROM users").getInt(), 0);
    EXPECT_EQ(db.execAndGet("SELECT count(*) FROM results").getInt(), 0);

    // Counts cars by their Bought value: 0 on sale, 1 owned, 2 still to unlock. Reading an absent
    // state with [] gives 0, so the checks below fail plainly.
    std::map<int, int> carStates;
    std::set<std::string> names;
    SQLite::Statement cars(db, "SELECT * FROM cars");
    int expectedId = 1;
    while (cars.executeStep()) {
        EXPECT_EQ(cars.getColumn(0).getInt(), expectedId++) << "car ids run 1..N in order";
        names.insert(cars.getColumn(1).getString());
        EXPECT_GE(cars.getColumn(2).getInt(), 0);
        ++carStates[cars.getColumn(3).getInt()];
    }
    // The counter ends one past the last id: six cars leave it at 7, which gives 6.
    const int carCount = expectedId - 1;
    EXPECT_GE(carCount, 5);
    EXPECT_LE(carCount, 6);
    EXPECT_EQ(static_cast<int>(names.size()), carCount) << "car names are unique";
    EXPECT_GE(carStates[1], 1) << "a car is owned from the start";
    EXPECT_GE(carStates[0], 1) << "a car is on sale";
    EXPECT_GE(carStates[2], 2) << "cars to unlock";

    SQLite::Statement tracks(db, "SELECT * FROM tracks");
    expectedId = 1;
    int owned = 0;
    while (tracks.executeStep()) {
        EXPECT_EQ(tracks.getColumn(0).getInt(), expectedId++) << "track ids run 1..M in order";
        // Adds 1 for any non-zero Bought value.
        owned += tracks.getColumn(2).getInt() != 0;
    }
    EXPECT_GE(expectedId - 1, 4);
    EXPECT_GE(owned, 1);
}

TEST_F(Content, BuiltPackagedFilesMatchTheirSources)
{
    const fs::path built = BuiltAssetsFolder() / "GameDB.sqlite";
    if (!fs::exists(built)) GTEST_SKIP() << "the packaged assets are not built (" << built << ")";
    for (const char* table : {"users", "cars", "tracks"}) {
        // Flattens a table into one string, so a single comparison covers all its rows. quote()
        // keeps types apart: a user 1 with 3000 credits gives 1|3000, a car 1 named A gives 1|'A'.
        auto dump = [&](const fs::path& f) {
            SQLite::Database db(f, SQLite::OPEN_READONLY);
            SQLite::Statement q(db, std::string("SELECT group_concat(quote(Id) || '|' || quote(") +
                                        (std::string(table) == "users" ? "Credits" : "Name") + "), ';') FROM " + table);
            // An aggregate without GROUP BY yields one row even for an empty table, so there is
            // always a column to read.
            q.executeStep();
            return q.getColumn(0).getString();
        };
        EXPECT_EQ(dump(built), dump(file)) << table;
    }
    for (const char* name : {"RankingDB.sqlite", "chinook.db"}) EXPECT_TRUE(fs::exists(BuiltAssetsFolder() / name)) << name;
}

TEST(ContentSources, RankingDatabaseFillsTheDateAndChinookHasTheConsolesTables)
{
    TempDir tmp;
    BuildDatabaseFromSource(tmp / "RankingDB.sqlite", "RankingDB.sql");
    // Leaves out the date, which the schema has to fill in by itself.
    Exec(tmp / "RankingDB.sqlite", "INSERT INTO Ranking (Name, Score) VALUES ('a', 1)");
    SQLite::Database ranking(tmp / "RankingDB.sqlite", SQLite::OPEN_READONLY);
    SQLite::Statement row(ranking, "SELECT * FROM Ranking");
    ASSERT_TRUE(row.executeStep());
    ASSERT_EQ(row.getColumnCount(), 4);
    EXPECT_EQ(row.getColumn(3).getString().size(), 23u) << row.getColumn(3).getString();  // YYYY-MM-DD HH:MM:SS.SSS

    // The console's sample is the public file itself, packaged unchanged.
    std::string shipped, packaged;
    ASSERT_TRUE(ReadWholeFile(SourceFolder() / "content" / "chinook.db", shipped));
    ASSERT_TRUE(ReadWholeFile(BuiltAssetsFolder() / "chinook.db", packaged));
    // Compared inside EXPECT_TRUE so that a mismatch doesn't print two whole binary files.
    EXPECT_TRUE(shipped == packaged);
    std::string published;
    // The public sample is compared only where it can be read; elsewhere this step is passed over.
    if (ReadWholeFile(SourceFolder() / ".." / "shared" / "samples" / "chinook.db", published)) {
        EXPECT_TRUE(shipped == published) << "content/chinook.db is not the public sample unchanged";
    }
    SQLite::Database chinook(SourceFolder() / "content" / "chinook.db", SQLite::OPEN_READONLY);
    EXPECT_GT(chinook.execAndGet("SELECT count(*) FROM media_types WHERE MediaTypeId > 0 AND Name <> ''").getInt(), 0);
    EXPECT_GT(chinook.execAndGet("SELECT count(*) FROM customers WHERE Country = 'Canada'").getInt(), 0);
    // The average over no rows is NULL, which reads as 0.0, so an empty table fails here too.
    EXPECT_GT(chinook.execAndGet("SELECT avg(total) FROM invoices").getDouble(), 0.0);
}

}  // namespace
}  // namespace wl::test
