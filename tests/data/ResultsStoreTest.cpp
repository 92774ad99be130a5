// Race results: storing, listing best first, the tracks with results, and the
// start-up trim to the best results of each track.
#include "DataTestSupport.h"

#include "data/DBManager.h"
#include "platform/core/Log.h"

#include <set>

namespace wl::test {
namespace {

class ResultsStore : public ::testing::Test {
protected:
    // Opening and closing once puts the database file in place. The helpers below open it without
    // the create flag and would throw if it were missing.
    ResultsStore()
    {
        runner.Build([&](Scene& s) { db = &s.CreateGameObject("DB").AddComponent<DBManager>(); });
        db->OpenDB();
        db->CloseDB();
    }
    fs::path file() const { return folders.placed("GameDB.sqlite"); }

    // Stores `count` results on a track with the given times, in one transaction.
    void AddResults(int trackId, const std::vector<int>& times)
    {
        SQLite::Database raw(file(), SQLite::OPEN_READWRITE);
        // One commit covers the whole batch, and if an insert throws, the destructor rolls back
        // the rows already added.
        SQLite::Transaction tx(raw);
        SQLite::Statement insert(raw, "INSERT INTO results (UserId, TrackId, CarId, TimeRemaining, Health, "
                                      "DestroyedCars) VALUES (1, ?, 1, ?, 50, 0)");
        for (int t : times) {
            insert.bind(1, trackId);
            insert.bind(2, t);
            insert.exec();
            // A statement must be reset before it can be bound and run again.
            insert.reset();
        }
        tx.commit();
    }
    // The set sorts ascending and ids grow with each insert, so begin() is the oldest row on the
    // track and rbegin() the newest.
    std::set<int64_t> IdsOnTrack(int trackId) const
    {
        SQLite::Database raw(file(), SQLite::OPEN_READONLY);
        SQLite::Statement q(raw, "SELECT Id FROM results WHERE TrackId = ?");
        q.bind(1, trackId);
        std::set<int64_t> ids;
        while (q.executeStep()) ids.insert(q.getColumn(0).getInt64());
        return ids;
    }

    // Declared ahead of runner so the scene is destroyed before the folders.
    DataFolders folders;
    SceneRunner runner;
    DBManager* db = nullptr;
};

TEST_F(ResultsStore, StoredResultKeepsItsExactValuesAndGetsTheNextId)
{
    // The row with id 40 sets the floor: the next stored result must get a higher id.
    Exec(file(), "INSERT INTO results (Id, UserId, TrackId, CarId, TimeRemaining, Health, DestroyedCars) "
                 "VALUES (40, 1, 2, 2, 12, 60, 1)");
    StatementRecorder statements;
    db->CreateResults(1, 2, 3, 0, 0, 4);
    // The values are sent as quoted text, so the typeof check below shows that the column turns
    // them back into integers.
    EXPECT_TRUE(statements.Saw("insert into Results(UserId, TrackId, CarId, TimeRemaining, Health, DestroyedCars) "
                               "values(\"1\",\"2\",\"3\",\"0\",\"0\",\"4\")"));
    SQLite::Database raw(file(), SQLite::OPEN_READONLY);
    SQLite::Statement q(raw, "SELECT Id, UserId, TrackId, CarId, TimeRemaining, Health, DestroyedCars, "
                             "typeof(TimeRemaining) FROM results ORDER BY Id DESC LIMIT 1");
    ASSERT_TRUE(q.executeStep());
    EXPECT_GT(q.getColumn(0).getInt(), 40);
    EXPECT_EQ(q.getColumn(1).getInt(), 1);
    EXPECT_EQ(q.getColumn(2).getInt(), 2);
    EXPECT_EQ(q.getColumn(3).getInt(), 3);
    EXPECT_EQ(q.getColumn(4).getInt(), 0);
    EXPECT_EQ(q.getColumn(5).getInt(), 0);
    EXPECT_EQ(q.getColumn(6).getInt(), 4);
    EXPECT_EQ(q.getColumn(7).getString(), "integer");
}

TEST_F(ResultsStore, ARaceIsPaidAndStoredTogetherOrNotAtAll)
{
    const int before = db->GetCredits();
    EXPECT_EQ(db->RecordRace(14800, 1, 2, 3, 24, 80, 2), before + 14800);
    EXPECT_EQ(db->GetCredits(), before + 14800);
    auto rows = db->ObtenerRanking(2);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].CarId, 3);
    EXPECT_EQ(rows[0].TimeRemaining, 24);
    EXPECT_EQ(rows[0].Health, 80);
    EXPECT_EQ(rows[0].DestroyedCars, 2);

    // A row that can't be stored takes the payment back with it.
    Exec(file(), "CREATE TRIGGER refuse BEFORE INSERT ON results BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    // ABORT undoes just the failing insert and leaves the transaction open, so a payment made
    // earlier in it disappears only if RecordRace rolls back. The balance must stay at before +
    // 14800, without the 500.
    EXPECT_THROW(db->RecordRace(500, 1, 2, 3, 10, 50, 0), std::exception);
    // The connection must be closed on the throwing path too, and the calls below must be able to
    // open it again.
    EXPECT_FALSE(db->connectionOpen());
    EXPECT_EQ(db->GetCredits(), before + 14800);
    EXPECT_EQ(db->ObtenerRanking(2).size(), 1u);
}

TEST_F(ResultsStore, RankingListsMostTimeFirstAndOlderFirstAmongTies)
{
    // Rows go in by id, not by rank, so the expected 7, 5, 9 has to come from sorting. The row
    // with 59 is on track 3 and would lead the list if the track filter failed.
    Exec(file(), "INSERT INTO results (Id, UserId, TrackId, CarId, TimeRemaining, Health, DestroyedCars) VALUES "
                 "(5, 1, 2, 1, 30, 80, 0), (7, 1, 2, 3, 45, 70, 2), (9, 1, 2, 2, 30, 90, 1), (11, 1, 3, 1, 59, 99, 0)");
    LogCapture log;
    auto list = db->ObtenerRanking(2);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Id, 7);
    EXPECT_EQ(list[1].Id, 5);
    EXPECT_EQ(list[2].Id, 9);
    EXPECT_EQ(list[0].TrackName, "Quarry Run");
    EXPECT_EQ(list[0].CarName, "Juggernaut");
    EXPECT_EQ(list[0].DestroyedCars, 2);
    EXPECT_EQ(list[0].Health, 70);
    // Each column read logs its index and value. Column 0 holds 9 in one row, while column 7 holds
    // the track name in all three.
    EXPECT_EQ(log.Count("read 0 9"), 1);
    EXPECT_EQ(log.Count("read 7 Quarry Run"), 3);
    EXPECT_EQ(log.Count("read 8 Hornet"), 1);

    log.Clear();
    EXPECT_TRUE(db->ObtenerRanking(4).empty());
    EXPECT_FALSE(log.Contains("read "));
}

TEST_F(ResultsStore, TracksWithResultsAreNamedOnce)
{
    EXPECT_TRUE(db->GetTracksIdResults().empty());
    AddResults(3, {10, 20, 30});
    AddResults(1, {5});
    // Track 3 gets rows before and after track 1, so removing just adjacent repeats in insertion
    // order would still name it twice.
    AddResults(3, {40});
    auto ids = db->GetTracksIdResults();
    // A multiset ignores the order but keeps repeats, so a track returned twice fails the
    // comparison.
    EXPECT_EQ(std::multiset<int>(ids.begin(), ids.end()), (std::multiset<int>{1, 3}));
}

TEST_F(ResultsStore, TrimKeepsTheBestOfEachTrack)
{
    db->rankingLimit = 100;
    // Three tracks around the limit of 100: one exactly at it, one three over, one a single row
    // over. The first must lose nothing, although its times repeat.
    std::vector<int> exactly(100), over(103), tiedAtCut(101);
    for (int i = 0; i < 100; ++i) exactly[i] = i % 60;
    for (int i = 0; i < 103; ++i) over[i] = 10 + i;       // the worst three are 10, 11, 12
    for (int i = 0; i < 101; ++i) tiedAtCut[i] = 5 + i;   // ...then make the two worst tie
    tiedAtCut[50] = 5;                                    // later row, same least time as row 0
    AddResults(1, exactly);
    AddResults(2, over);
    AddResults(3, tiedAtCut);
    AddResults(99, over);  // a track that is not in the catalogue is never trimmed
    const auto before1 = IdsOnTrack(1), before2 = IdsOnTrack(2), before3 = IdsOnTrack(3);

    StatementRecorder statements;
    db->LoadDB();

    EXPECT_EQ(IdsOnTrack(1), before1);
    auto after2 = IdsOnTrack(2);
    EXPECT_EQ(after2.size(), 100u);
    // The times run from 10 to 112. Dropping 10, 11 and 12 leaves 100 rows with 13 as the least.
    EXPECT_EQ(QueryInt(file(), "SELECT min(TimeRemaining) FROM results WHERE TrackId = 2"), 13);

    auto after3 = IdsOnTrack(3);
    ASSERT_EQ(after3.size(), 100u);
    // Rows 0 and 50 both have time 5, and one of the 101 rows must go. Their places in the id set
    // match their places in the vector.
    const int64_t olderTied = *before3.begin();
    const int64_t newerTied = *std::next(before3.begin(), 50);
    EXPECT_FALSE(after3.count(olderTied));  // of the two tied at the cut the older goes
    EXPECT_TRUE(after3.count(newerTied));

    EXPECT_EQ(IdsOnTrack(99).size(), 103u);

    // One delete statement per removed row, with the id in double quotes.
    const std::string deleteOlder = "delete from results where Id = \"" + std::to_string(olderTied) + "\"";
    EXPECT_TRUE(statements.Saw(deleteOlder));
    // ...all in one transaction: one commit for the trim.
    std::vector<std::string> trim;
    for (const auto& s : statements.Game())
        if (s.rfind("delete from results", 0) == 0 || s == "BEGIN IMMEDIATE" || s == "COMMIT")
            trim.push_back(s.rfind("delete", 0) == 0 ? "delete" : s);
    // Three deletes for track 2 and one for track 3, between a single BEGIN IMMEDIATE and a single
    // COMMIT.
    EXPECT_EQ(trim, (std::vector<std::string>{"BEGIN IMMEDIATE", "delete", "delete", "delete", "delete", "COMMIT"}));
    EXPECT_FALSE(db->connectionOpen());
}

// Ties are treated differently by the two operations: the listing puts the older result first,
// while the trim removes the older one. From 30, 45, 30, 10 with a limit of 2, the 10 and the
// first 30 go.
TEST_F(ResultsStore, TrimHonoursASmallLimit)
{
    db->rankingLimit = 2;
    AddResults(4, {30, 45, 30, 10});
    db->BorrarPuntosExtra();
    auto list = db->ObtenerRanking(4);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].TimeRemaining, 45);
    EXPECT_EQ(list[1].TimeRemaining, 30);
    // The later 30 was inserted after the 45, so it has the highest id left. Had the older 30
    // survived, the highest id would belong to the 45.
    EXPECT_EQ(list[1].Id, *IdsOnTrack(4).rbegin());  // the newer 30 was kept
}

}  // namespace
}  // namespace wl::test
