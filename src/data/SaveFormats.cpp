/*
 * Describes what the two save databases must contain and how to rescue data from a damaged one.
 * Each format carries a salvage function that reads the old file table by table and writes into a
 * second database, returning a short text of what was kept, empty when nothing was. Reading goes
 * through ReadRows, so an error in one table doesn't stop the next from being tried. Values pass
 * through Int32 first, and a row whose needed numbers don't fit is left out.
 */
#include "data/SaveFormats.h"

#include "platform/core/Log.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wl {

namespace {

// Steps through a query on a damaged file, handing each row on; an error ends the
// reading but keeps the rows read before it. Returns the rows read.
int ReadRows(SQLite::Database& db, const std::string& sql, const std::function<void(SQLite::Statement&)>& row)
{
    // Declared outside the try block because both the warning and the return value need it after
    // an error. A missing table fails when the query is prepared, which gives 0.
    int n = 0;
    try {
        SQLite::Statement query(db, sql);
        while (query.executeStep()) {
            // The callback's own SQL runs inside this try block too, so a failed insert also ends
            // the reading of this table.
            row(query);
            ++n;
        }
    } catch (const SQLite::Exception& e) {
        Log::Warning("Salvage stopped after " + std::to_string(n) + " rows of '" + sql + "': " + e.what());
    }
    return n;
}

std::optional<int32_t> Int32(const SQLite::Column& c)
{
    // SQLite can hold text, a real or null in a column whatever its declared type, so the stored
    // type is checked for each value.
    if (!c.isInteger()) return std::nullopt;
    // Read as 64 bits so the range check sees the true value: 2147483648 is refused instead of
    // wrapping to a negative number.
    const int64_t v = c.getInt64();
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(v);
}

std::string Count(int n, const char* one, const char* many)
{
    // 1 gives "1 score", 3 gives "3 scores".
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

void Add(std::vector<std::string>& kept, int n, const char* one, const char* many)
{
    if (n > 0) kept.push_back(Count(n, one, many));
}

std::string Join(const std::vector<std::string>& parts)
{
    std::string out;
    // "balance 500" and "2 cars bought" become "balance 500, 2 cars bought"; an empty list gives
    // an empty string.
    for (const auto& p : parts) out += (out.empty() ? "" : ", ") + p;
    return out;
}

// Scores of a Ranking table, with their dates where the table has them.
int SalvageScores(SQLite::Database& from, SQLite::Database& to, bool withDates)
{
    int kept = 0;
    auto copy = [&](SQLite::Statement& row, bool dated) {
        const auto score = Int32(row.getColumn(1));
        if (!score) return;
        // The old row id isn't copied, so a salvaged score can't clash with an id already used in
        // the target table.
        SQLite::Statement insert(to, dated ? "INSERT INTO Ranking(Name, Score, Date) VALUES(?, ?, ?)"
                                           : "INSERT INTO Ranking(Name, Score) VALUES(?, ?)");
        insert.bind(1, row.getColumn(0).getText(""));
        insert.bind(2, *score);
        if (dated) insert.bind(3, row.getColumn(2).getText(""));
        insert.exec();
        ++kept;
    };
    if (withDates) {
        const int read = ReadRows(from, "SELECT Name, Score, Date FROM Ranking", [&](SQLite::Statement& r) { copy(r, true); });
        // Tests the rows read, not the rows kept: once the dated query has delivered rows, reading
        // the table again would insert the same scores twice. A table without a Date column fails
        // at once with 0 rows and falls through to the undated query.
        if (read > 0) return kept;
    }
    ReadRows(from, "SELECT Name, Score FROM Ranking", [&](SQLite::Statement& r) { copy(r, false); });
    return kept;
}

std::string SalvageGame(SQLite::Database& from, SQLite::Database& to)
{
    std::vector<std::string> kept;

    // The operations work on the last user row: so does the salvage.
    std::optional<int32_t> balance;
    ReadRows(from, "SELECT Credits FROM users", [&](SQLite::Statement& r) {
        // Each readable value replaces the one before, so the last one wins; a row with an
        // unreadable balance leaves the earlier value standing.
        if (auto v = Int32(r.getColumn(0))) balance = v;
    });
    // With no readable balance the target keeps the one it already has.
    if (balance) {
        SQLite::Statement pay(to, "UPDATE users SET Credits = ?");
        pay.bind(1, *balance);
        pay.exec();
        kept.push_back("balance " + std::to_string(*balance));
    }

    // Ownership only moves forward (locked, on sale, owned), as in the game.
    int owned = 0, unlocked = 0;
    ReadRows(from, "SELECT Id, Bought FROM cars", [&](SQLite::Statement& r) {
        const auto id = Int32(r.getColumn(0));
        const auto bought = Int32(r.getColumn(1));
        if (!id || !bought) return;
        // In Bought, 2 is locked, 0 on sale and 1 owned. The WHERE clauses let a car move only
        // forward: an old 0 changes a 2 but never takes back a 1.
        if (*bought == 1) {
            SQLite::Statement own(to, "UPDATE cars SET Bought = 1 WHERE Id = ? AND Bought != 1");
            own.bind(1, *id);
            // exec returns the number of rows changed, so an unknown id or a car already owned
            // adds nothing to the count.
            owned += own.exec();
        } else if (*bought == 0) {
            SQLite::Statement unlock(to, "UPDATE cars SET Bought = 0 WHERE Id = ? AND Bought = 2");
            unlock.bind(1, *id);
            unlocked += unlock.exec();
        }
    });
    int tracks = 0;
    ReadRows(from, "SELECT Id, Bought FROM tracks", [&](SQLite::Statement& r) {
        const auto id = Int32(r.getColumn(0));
        const auto bought = Int32(r.getColumn(1));
        // Any non-zero value counts as owned here and is written as 1.
        if (!id || !bought || *bought == 0) return;
        SQLite::Statement own(to, "UPDATE tracks SET Bought = 1 WHERE Id = ? AND Bought = 0");
        own.bind(1, *id);
        tracks += own.exec();
    });
    Add(kept, owned, "car bought", "cars bought");
    Add(kept, unlocked, "car unlocked", "cars unlocked");
    Add(kept, tracks, "track bought", "tracks bought");

    int results = 0;
    ReadRows(from, "SELECT UserId, TrackId, CarId, TimeRemaining, Health, DestroyedCars FROM results",
             [&](SQLite::Statement& r) {
                 // All six numbers must be readable, otherwise the whole result is dropped rather
                 // than stored with gaps.
                 std::optional<int32_t> v[6];
                 for (int i = 0; i < 6; ++i)
                     if (!(v[i] = Int32(r.getColumn(i)))) return;
                 SQLite::Statement insert(to, "INSERT INTO results(UserId, TrackId, CarId, TimeRemaining, Health, "
                                              "DestroyedCars) VALUES(?, ?, ?, ?, ?, ?)");
                 // Columns are numbered from 0 but SQL parameters from 1, hence i + 1.
                 for (int i = 0; i < 6; ++i) insert.bind(i + 1, *v[i]);
                 insert.exec();
                 ++results;
             });
    Add(kept, results, "result", "results");
    Add(kept, SalvageScores(from, to, false), "score", "scores");
    return Join(kept);
}

}  // namespace

DatabaseFormat GameDatabaseFormat()
{
    DatabaseFormat f;
    f.tables = {
        {"users", {"Id", "Credits"}, true},
        {"cars", {"Id", "Name", "", "Bought"}, true},
        {"tracks", {"Id", "Name", "Bought", ""}, true},
        {"results", {"Id", "UserId", "TrackId", "CarId", "TimeRemaining", "Health", "DestroyedCars"}, false},
        {"Ranking", {"PlayerId", "Name", "Score"}, false},
    };
    f.checkContents = [](SQLite::Database& db) -> std::string {
        const int64_t users = db.execAndGet("SELECT count(*) FROM users").getInt64();
        // An empty string means the contents are accepted; any other text is the complaint, such
        // as "holds 0 user rows instead of exactly one".
        if (users == 1) return {};
        return "holds " + std::to_string(users) + " user rows instead of exactly one";
    };
    f.salvage = SalvageGame;
    return f;
}

DatabaseFormat ScoreDatabaseFormat()
{
    DatabaseFormat f;
    f.tables = {{"Ranking", {"PlayerId", "Name", "Score", ""}, true}};
    f.salvage = [](SQLite::Database& from, SQLite::Database& to) {
        const int n = SalvageScores(from, to, true);
        return n > 0 ? Count(n, "score", "scores") : std::string();
    };
    return f;
}

}  // namespace wl
