// The SQL console on a copy of the sample music-store database.
#include "DataTestSupport.h"

#include "data/ComandosSQL.h"
#include "platform/core/Log.h"

namespace wl::test {
namespace {

// The public sample database when it is there, else the one the build makes.
std::optional<fs::path> SampleDatabase()
{
    // The order of the list is the order of preference: the loop stops at the first path that is a
    // regular file.
    for (const fs::path& candidate :
         {SourceFolder() / ".." / "shared" / "samples" / "chinook.db", BuiltAssetsFolder() / "chinook.db"}) {
        // With the error_code overload, a path that can't be examined counts as no file instead of
        // throwing, so the search goes on to the next candidate.
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    // An empty result makes SetUp skip the test instead of failing it.
    return std::nullopt;
}

// Lays out a temporary folder like an installation, with a packaged sample and a separate data
// folder. SetUp builds the console's scene but doesn't step it, so a test chooses between running
// Start through runner.Step() and calling AbrirDB directly.
class SqlConsole : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto sample = SampleDatabase();
        // GTEST_SKIP returns from SetUp at once and GoogleTest then leaves out the test body, so
        // no test meets the null sql pointer.
        if (!sample) GTEST_SKIP() << "No sample database: neither ../shared/samples/chinook.db nor the built chinook.db";
        fs::create_directories(tmp.path() / "StreamingAssets");
        fs::copy_file(*sample, packaged());
        // The write bits come off after the copy is made, so the console has to work from a source
        // it may not write to. The first test puts the owner's bit back just for its own edit.
        fs::permissions(packaged(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);  // as an installation may be
        packagedBytes = FileBytes(packaged());
        // Both paths have to point into tmp before the scene exists; otherwise the component could
        // work with paths left over from elsewhere.
        Paths::SetApplicationDataPath(tmp.path());
        Paths::SetPersistentDataPath(tmp.path() / "data");
        runner.Build([&](Scene& s) { sql = &s.CreateGameObject("Console").AddComponent<ComandosSQL>(); });
    }
    // The packaged sample, and the console's own copy in the data folder.
    fs::path packaged() const { return tmp.path() / "StreamingAssets" / "chinook.db"; }
    // SetUp puts nothing here itself. The tests read this file after a Step or an AbrirDB.
    fs::path file() const { return tmp.path() / "data" / "chinook.db"; }
    // Goes by the file's path and not through the console, so it works whether the console's
    // connection is open or closed.
    int64_t Count(const std::string& sqlText) const { return QueryInt(file(), sqlText); }
    // Counts the lines with a " - " separator, the mark of a row that could be read. A line adds
    // one however many separators it has, and a read error has none, which lets the select test
    // tell the two apart.
    int RowLines(const LogCapture& log) const
    {
        int n = 0;
        for (const auto& l : log.lines()) n += l.find(" - ") != std::string::npos;
        return n;
    }

    // Declared before runner and so destroyed after it: the scene with its component is gone
    // before the folder object is.
    TempDir tmp;
    std::string packagedBytes;
    SceneRunner runner;
    // Belongs to the scene in runner; SetUp only keeps its address.
    ComandosSQL* sql = nullptr;
};

// Gives the sample a row 11, so that the start has something to delete. If the sample has 5 other
// rows, before is 6, the copy must hold 5 after each start, and the later insert brings it back to
// 6.
TEST_F(SqlConsole, StartCopiesTheSampleDeletesMediaTypeElevenThereAndClosesTheConnection)
{
    fs::permissions(packaged(), fs::perms::owner_write, fs::perm_options::add);
    // OR REPLACE leaves exactly one row 11, whether or not the sample already had one.
    Exec(packaged(), "INSERT OR REPLACE INTO media_types (MediaTypeId, Name) VALUES (11, 'Temporary format')");
    fs::permissions(packaged(), fs::perms::owner_write, fs::perm_options::remove);
    // The edit changed the file, so the reference bytes are taken again; the last check compares
    // with this state.
    packagedBytes = FileBytes(packaged());
    const int64_t before = QueryInt(packaged(), "SELECT count(*) FROM media_types");
    runner.Step();
    EXPECT_EQ(sql->rutaDB, (tmp.path() / "data" / "chinook.db").string());
    EXPECT_EQ(sql->conexion, "URI=file:" + sql->rutaDB);
    EXPECT_EQ(Count("SELECT count(*) FROM media_types WHERE MediaTypeId = 11"), 0);
    EXPECT_EQ(Count("SELECT count(*) FROM media_types"), before - 1);
    EXPECT_FALSE(sql->connectionOpen());
    sql->Start();  // a second start works on the same copy and finds nothing to delete
    EXPECT_EQ(Count("SELECT count(*) FROM media_types"), before - 1);
    // Start leaves the connection closed, so the insert needs an AbrirDB of its own.
    sql->AbrirDB();
    sql->INSERT("Wax cylinder");
    EXPECT_EQ(Count("SELECT count(*) FROM media_types"), before);
    EXPECT_EQ(FileBytes(packaged()), packagedBytes);  // the packaged sample is never written
}

// A row is logged from three columns, with an integer expected in column 0. The selects here give
// a list that fits, one that is too short and one that starts with text. The last two still return
// true: a row that can't be read is logged as an error and doesn't make the command fail.
TEST_F(SqlConsole, SelectLogsOneLinePerRowOrEachRowsReadError)
{
    runner.Step();
    const int64_t rows = Count("SELECT count(*) FROM media_types");
    sql->AbrirDB();
    LogCapture log;
    EXPECT_TRUE(sql->ComandoSelect("MediaTypeId, Name, MediaTypeId", "media_types"));
    EXPECT_EQ(RowLines(log), rows);
    // MediaTypeId stands at both ends of the list, so the line for id 1 has to read 1, its name,
    // and 1 again.
    EXPECT_TRUE(log.Contains("1 - " + QueryText(file(), "SELECT Name FROM media_types WHERE MediaTypeId = 1") + " - 1"));
    EXPECT_TRUE(sql->connectionOpen());  // builders leave the connection to CerrarDB

    log.Clear();
    // The table name is accepted in upper case too. With one column in the list, reading the next
    // one is what goes out of range.
    EXPECT_TRUE(sql->ComandoSelect("MediaTypeId", "MEDIA_TYPES"));
    EXPECT_EQ(RowLines(log), 0);
    // There are as many errors as rows, so an unreadable row doesn't end the loop over the result.
    EXPECT_EQ(static_cast<int64_t>(log.lines().size()), rows);
    for (const auto& line : log.lines()) EXPECT_NE(line.find("out of range"), std::string::npos) << line;

    log.Clear();
    EXPECT_TRUE(sql->ComandoSelect("Name, MediaTypeId, Name", "media_types"));  // column 0 is text
    for (const auto& line : log.lines()) EXPECT_NE(line.find("does not hold an integer"), std::string::npos) << line;
    sql->CerrarDB();
    EXPECT_FALSE(sql->connectionOpen());
}

// Runs the builders that take conditions. There is no Step here: AbrirDB alone is enough to have a
// database to query.
TEST_F(SqlConsole, ConditionsOrderAndInListsUseBoundValues)
{
    sql->AbrirDB();
    LogCapture log;
    // Values are passed as strings, yet "2" has to compare as a number with the id column, so ids
    // 1 and 2 match.
    EXPECT_TRUE(sql->ComandoWHERE("*", "media_types", "MediaTypeId", "<=", "2"));
    EXPECT_EQ(log.lines().size(), 2u);  // * gives two columns: each row logs its read error

    log.Clear();
    // The second condition, CustomerId > 0, is there to exercise the AND; the count expected below
    // is that of Canada alone.
    EXPECT_TRUE(sql->ComandoWHERE_AND_ORDER_BY("CustomerId", "FirstName", "LastName", "Country", "customers",
                                               "Country", "=", "Canada", "CustomerId", ">", "0", "CustomerId",
                                               "DESC"));
    const auto canadian = Count("SELECT count(*) FROM customers WHERE Country = 'Canada'");
    ASSERT_EQ(static_cast<int64_t>(log.lines().size()), canadian);
    const auto highest = Count("SELECT max(CustomerId) FROM customers WHERE Country = 'Canada'");
    // rfind from position 0 can match only at the start of the line, so this is a starts-with
    // check: under DESC the highest id comes first. The separator after the number keeps a 3 from
    // matching 33.
    EXPECT_EQ(log.lines().front().rfind(std::to_string(highest) + " - ", 0), 0u) << log.lines().front();
    for (const auto& line : log.lines()) EXPECT_NE(line.find(" - Canada"), std::string::npos) << line;

    log.Clear();
    // The operator is accepted in lower case, and "can%" finds Canada because SQLite's LIKE
    // ignores the case of ASCII letters. The second condition excludes no Canadian customer, so
    // the count stays the same.
    EXPECT_TRUE(sql->ComandoWHERE_AND("CustomerId", "FirstName", "LastName", "Country", "customers", "Country",
                                      "like", "can%", "CustomerId", "<>", "-1"));
    EXPECT_EQ(static_cast<int64_t>(log.lines().size()), canadian);

    log.Clear();
    EXPECT_TRUE(sql->ComandoIN("MediaTypeId", "Name", "Name", "Name", "media_types", "MediaTypeId", "2", "2"));
    EXPECT_EQ(log.lines().size(), 1u);  // the same value twice matches its row once
    log.Clear();
    // Ids 1 and 3 give two rows, not the three that a range from 1 to 3 would.
    EXPECT_TRUE(sql->ComandoIN("MediaTypeId", "Name", "Name", "Name", "media_types", "MediaTypeId", "1", "3"));
    EXPECT_EQ(log.lines().size(), 2u);

    // A value is only ever a value.
    log.Clear();
    // Pasted into the SQL, the quote would end the literal and '1'='1' would match each row. As a
    // bound value the whole string is compared with Name and matches nothing, which is a success
    // with an empty log, not an error.
    EXPECT_TRUE(sql->ComandoWHERE("MediaTypeId, Name, MediaTypeId", "media_types", "Name", "=",
                                  "x' OR '1'='1"));
    EXPECT_TRUE(log.lines().empty());
    sql->CerrarDB();
}

// Names, operators and directions can't be bound like values, so a builder has to refuse a bad one
// before it runs anything. Each case expects three things: a false result, a logged reason and no
// recorded statement.
TEST_F(SqlConsole, RejectedNamesOperatorsAndDirectionsRunNothing)
{
    StatementRecorder statements;  // records connections opened after it
    sql->AbrirDB();
    struct Case {
        const char* what;
        std::function<bool(ComandosSQL&)> call;
        // Part of the expected log message. Where it quotes the name, as with 'Price', it also
        // shows which of several parts was refused.
        const char* reason;
    } cases[] = {
        {"unknown table", [](ComandosSQL& c) { return c.ComandoSelect("*", "no_such_table"); }, "is not a table"},
        {"table with a statement after it",
         [](ComandosSQL& c) { return c.ComandoSelect("*", "media_types; DROP TABLE media_types"); }, "is not a table"},
        {"unknown column", [](ComandosSQL& c) { return c.ComandoSelect("MediaTypeId, Price", "media_types"); },
         "'Price' is not a column"},
        {"expression as a column",
         [](ComandosSQL& c) { return c.ComandoSelect("(SELECT count(*) FROM customers)", "media_types"); },
         "is not a column"},
        {"empty select list", [](ComandosSQL& c) { return c.ComandoSelect("MediaTypeId,", "media_types"); },
         "is not a list of columns"},
        {"column of another table",
         [](ComandosSQL& c) { return c.ComandoWHERE("*", "media_types", "Country", "=", "x"); }, "is not a column"},
        {"operator with SQL in it",
         [](ComandosSQL& c) { return c.ComandoWHERE("*", "media_types", "Name", "= 1 OR 1 =", "x"); },
         "is not a comparison operator"},
        {"unknown operator", [](ComandosSQL& c) { return c.ComandoWHERE("*", "media_types", "Name", "===", "x"); },
         "is not a comparison operator"},
        {"second operator",
         [](ComandosSQL& c) {
             // The first condition is valid, so the refusal has to come from the second operator.
             // IS NOT exists in SQLite, but the builder doesn't take it.
             return c.ComandoWHERE_AND("CustomerId", "FirstName", "LastName", "Country", "customers", "Country", "=",
                                       "Canada", "CustomerId", "IS NOT", "1");
         },
         "'IS NOT' is not a comparison operator"},
        {"direction",
         [](ComandosSQL& c) {
             // The text begins with a valid DESC, so this passes only if the direction is compared
             // as a whole.
             return c.ComandoWHERE_AND_ORDER_BY("CustomerId", "FirstName", "LastName", "Country", "customers",
                                                "Country", "=", "Canada", "CustomerId", ">", "0", "CustomerId",
                                                "DESC; DELETE FROM customers");
         },
         "is not an order direction"},
        {"order column",
         [](ComandosSQL& c) {
             // SQLite itself would accept random() in an ORDER BY; it is refused here because it
             // is no column of the table.
             return c.ComandoWHERE_AND_ORDER_BY("CustomerId", "FirstName", "LastName", "Country", "customers",
                                                "Country", "=", "Canada", "CustomerId", ">", "0", "random()", "ASC");
         },
         "'random()' is not a column"},
        {"in-list column",
         [](ComandosSQL& c) {
             return c.ComandoIN("MediaTypeId", "Name", "Name", "Name", "media_types", "1=1 OR MediaTypeId", "1", "2");
         },
         "is not a column"},
    };
    const auto mediaTypes = Count("SELECT count(*) FROM media_types");
    const auto customers = Count("SELECT count(*) FROM customers");
    for (const auto& c : cases) {
        // Clearing the recorder and starting a new log capture on each pass ties what is found to
        // the case named in the failure message.
        statements.Clear();
        LogCapture log;
        EXPECT_FALSE(c.call(*sql)) << c.what;
        EXPECT_TRUE(statements.Game().empty()) << c.what << ": ran " << ::testing::PrintToString(statements.Game());
        EXPECT_TRUE(log.Contains(c.reason)) << c.what << ": " << ::testing::PrintToString(log.lines());
        EXPECT_TRUE(log.Contains("nothing was run")) << c.what;
    }
    EXPECT_EQ(Count("SELECT count(*) FROM media_types"), mediaTypes);
    EXPECT_EQ(Count("SELECT count(*) FROM customers"), customers);

    // The recorder does see what an accepted builder runs.
    statements.Clear();
    EXPECT_TRUE(sql->ComandoWHERE("MediaTypeId, Name, MediaTypeId", "media_types", "MediaTypeId", "=", "1"));
    // The exact text shows the form of an accepted query: names in double quotes and the value as
    // a placeholder.
    EXPECT_EQ(statements.Game(), std::vector<std::string>{
                                     "SELECT \"MediaTypeId\", \"Name\", \"MediaTypeId\" FROM \"media_types\" "
                                     "WHERE \"MediaTypeId\" = ?"});
    sql->CerrarDB();
}

// INSERT, FuncCOUNT and FuncAVG close the connection when they finish, unlike the Comando
// builders, so each needs an AbrirDB before it.
TEST_F(SqlConsole, FixedStatementsCloseTheConnection)
{
    sql->AbrirDB();
    // Holds both kinds of quote and a second statement. The name must come back unchanged, and the
    // row count after it shows that the DELETE inside it didn't run.
    const std::string name = "Lossless \"FLAC\"'); DELETE FROM media_types; --";
    sql->INSERT(name);
    EXPECT_FALSE(sql->connectionOpen());
    // The highest id is that of the row just inserted.
    EXPECT_EQ(QueryText(file(), "SELECT Name FROM media_types ORDER BY MediaTypeId DESC LIMIT 1"), name);
    EXPECT_GT(Count("SELECT count(*) FROM media_types"), 1);

    StatementRecorder statements;  // records connections opened after it
    sql->AbrirDB();
    LogCapture log;
    const int64_t canadian = Count("SELECT count(*) FROM customers WHERE Country = 'Canada'");
    // With no Canadian customers, a count of 0 would prove little, so the test stops here in that
    // case.
    ASSERT_GT(canadian, 0);
    EXPECT_EQ(sql->FuncCOUNT(), canadian);
    // The double quotes belong to the expected text. SQLite falls back to reading "Canada" as a
    // string when no column has that name.
    EXPECT_TRUE(statements.Saw("SELECT count(*) FROM customers where Country = \"Canada\""));
    EXPECT_EQ(log.Count(std::to_string(canadian)), 1);
    EXPECT_FALSE(sql->connectionOpen());
    // The count closed the connection, so the average finds none.
    EXPECT_THROW(sql->FuncAVG(), std::exception);

    sql->AbrirDB();
    log.Clear();
    const double average = sql->FuncAVG();
    // A second, read-only connection computes the reference value, independent of the console's
    // closed one.
    SQLite::Database raw(file(), SQLite::OPEN_READONLY);
    EXPECT_DOUBLE_EQ(average, raw.execAndGet("SELECT avg(Total) FROM invoices").getDouble());
    ASSERT_EQ(log.lines().size(), 1u);
    // The logged number needs enough digits to read back as nearly the same double;
    // EXPECT_DOUBLE_EQ allows four units in the last place.
    EXPECT_DOUBLE_EQ(std::stod(log.lines()[0]), average);
    // The average closed the connection as well. A builder without a connection throws, whereas a
    // refused name returns false.
    EXPECT_THROW(sql->ComandoSelect("*", "media_types"), std::exception);
}

}  // namespace
}  // namespace wl::test
