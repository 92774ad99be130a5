// The legacy score list (RankingDB.sqlite through RankingManager, the Game
// component that feeds it) and the game database's own score table.
#include "DataTestSupport.h"

#include "data/DBManager.h"
#include "data/Game.h"
#include "data/RankingManager.h"
#include "platform/ui/Text.h"

#include <thread>

namespace wl::test {
namespace {

// Drives the score components in a scene against databases in a temp data folder. A manager places
// its file there on first use, so a test that writes rows directly must first let the manager open
// and close it. Results are read from the manager's rankings list, which changes only when an
// operation reloads it, or through a separate connection to the file. The names listed here hold
// quotes, SQL fragments and non-ASCII text, and both stores must give them back unchanged.
const std::vector<std::string> kAwkwardNames = {
    "O'Brien",
    "say \"hi\"",
    "Robert'); DROP TABLE Ranking;--",
    "x\" OR \"1\"=\"1",
    "SELECT * FROM users",
    "",
    "Zoë 🏁",
};

class LegacyScores : public ::testing::Test {
protected:
    LegacyScores()
    {
        runner.Build([&](Scene& s) {
            ranking = &s.CreateGameObject("Ranking").AddComponent<RankingManager>();
            db = &s.CreateGameObject("DB").AddComponent<DBManager>();
        });
    }
    fs::path file() const { return folders.placed("RankingDB.sqlite"); }
    // Three scores stored in order with distinct times.
    void StoreThree()
    {
        // Needs the file in place, because Exec doesn't create one. The best score is stored
        // second and two scores tie at 800, so neither insertion order nor score alone gives the
        // expected list.
        Exec(file(), "INSERT INTO Ranking (Name, Score, Date) VALUES ('first', 800, '2024-01-01 10:00:00.000'), "
                     "('best', 1200, '2024-01-01 10:00:01.000'), ('later', 800, '2024-01-01 10:00:02.000')");
    }

    // Declared before the runner so that the paths point into the temp folder before the scene is
    // built, and so that the folder is removed only after the scene is gone.
    DataFolders folders;
    SceneRunner runner;
    RankingManager* ranking = nullptr;
    DBManager* db = nullptr;
};

TEST_F(LegacyScores, LoadsHighestFirstThenEarliestFirst)
{
    ranking->AbrirDB();  // places RankingDB.sqlite in the data folder
    ranking->CerrarDB();
    EXPECT_EQ(ranking->rutaDB, file().string());
    EXPECT_EQ(ranking->conexion, "URI=file:" + file().string());
    StoreThree();
    ranking->MostrarRanking();
    ASSERT_EQ(ranking->rankings.size(), 3u);
    // 1200 leads; the two 800s follow by time, 10:00:00 before 10:00:02.
    EXPECT_EQ(ranking->rankings[0].Name, "best");
    EXPECT_EQ(ranking->rankings[1].Name, "first");
    EXPECT_EQ(ranking->rankings[2].Name, "later");
    EXPECT_EQ(ranking->rankings[1].Score, 800);
}

// As the game database's operations do: a failure names the file, and the
// connection it opened is gone, so the next operation starts clean.
TEST_F(LegacyScores, AFailedOperationNamesTheFileAndTheNextStartsClean)
{
    ranking->InsertarPuntos("kept", 10);  // places the file
    // Taking the table away makes the next insert fail after the file has been opened, which is
    // the case where a connection could be left behind.
    Exec(file(), "ALTER TABLE Ranking RENAME TO Scores");
    try {
        ranking->InsertarPuntos("lost", 20);
        FAIL() << "expected an error";
    } catch (const SQLite::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("RankingDB.sqlite (" + file().string() + "): "), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("no such table"), std::string::npos) << e.what();
    }
    Exec(file(), "ALTER TABLE Scores RENAME TO Ranking");
    ranking->MostrarRanking();
    // Only "kept" is there: the failed insert stored nothing, and the reload works on the same
    // manager.
    ASSERT_EQ(ranking->rankings.size(), 1u);
    EXPECT_EQ(ranking->rankings[0].Name, "kept");
}

TEST_F(LegacyScores, StoredScoresGetTheirTimeAndKeepTheirOrderEvenWithinOneMillisecond)
{
    // These inserts can fall within the same millisecond and so get equal dates. "a" and "c" tie
    // at 800, and "a" must still come first.
    ranking->InsertarPuntos("a", 800);
    ranking->InsertarPuntos("b", 1200);
    ranking->InsertarPuntos("c", 800);
    ranking->ObtenerRanking();
    ASSERT_EQ(ranking->rankings.size(), 3u);
    EXPECT_EQ(ranking->rankings[0].Name, "b");
    EXPECT_EQ(ranking->rankings[1].Name, "a");
    EXPECT_EQ(ranking->rankings[2].Name, "c");
    const auto now = std::chrono::system_clock::now();
    // A time written in one zone and read back in another would be off by far more than a minute.
    EXPECT_LT(std::chrono::abs(now - ranking->rankings[0].Date), std::chrono::minutes(1));
}

TEST_F(LegacyScores, TrimDropsTheWorstAndAmongEqualScoresTheLater)
{
    ranking->AbrirDB();
    ranking->CerrarDB();
    StoreThree();
    ranking->limiteRanking = 3;
    ranking->BorrarPuntosExtra();  // exactly the limit: nothing goes
    EXPECT_EQ(QueryInt(file(), "SELECT count(*) FROM Ranking"), 3);

    // Three rows against a limit of 2 leave one to delete. Both 800s are worst, and the later of
    // them goes.
    ranking->limiteRanking = 2;
    ranking->BorrarPuntosExtra();
    EXPECT_EQ(QueryInt(file(), "SELECT count(*) FROM Ranking"), 2);
    EXPECT_EQ(QueryInt(file(), "SELECT count(*) FROM Ranking WHERE Name = 'later'"), 0);
    // The list stays worst first and still holds the deleted entry.
    ASSERT_EQ(ranking->rankings.size(), 3u);
    EXPECT_EQ(ranking->rankings[0].Name, "later");
    EXPECT_EQ(ranking->rankings[2].Name, "best");
}

TEST_F(LegacyScores, NamesAreStoredExactlyAsTyped)
{
    // Equal scores leave only the insertion order to sort by, so entry i can be compared with name
    // i.
    for (const auto& name : kAwkwardNames) ranking->InsertarPuntos(name, 5);
    ranking->ObtenerRanking();
    ASSERT_EQ(ranking->rankings.size(), kAwkwardNames.size());
    for (size_t i = 0; i < kAwkwardNames.size(); ++i) EXPECT_EQ(ranking->rankings[i].Name, kAwkwardNames[i]);

    for (const auto& name : kAwkwardNames) db->InsertarPuntos(name, 7);
    SQLite::Database game(folders.placed("GameDB.sqlite"), SQLite::OPEN_READONLY);
    // Ids grow with each insert into the new table, so sorting by them gives the order in which
    // the names were stored.
    SQLite::Statement rows(game, "SELECT PlayerId, Name, Score FROM Ranking ORDER BY PlayerId");
    std::vector<int> ids;
    for (size_t i = 0; i < kAwkwardNames.size(); ++i) {
        ASSERT_TRUE(rows.executeStep());
        EXPECT_EQ(rows.getColumn(1).getString(), kAwkwardNames[i]);
        EXPECT_EQ(rows.getColumn(2).getInt(), 7);
        ids.push_back(rows.getColumn(0).getInt());
    }
    // Confirms that no name produced an extra row. Stepping past the last row also ends this
    // connection's read before the delete below.
    EXPECT_FALSE(rows.executeStep());
    EXPECT_EQ(QueryInt(folders.placed("GameDB.sqlite"), "SELECT count(*) FROM users"), 1);

    // Has to exist before BorrarPuntos opens its connection: the recorder hooks connections as
    // they open, so the one used for reading above isn't recorded.
    StatementRecorder statements;
    db->BorrarPuntos(ids[2]);
    // The id stands in double quotes. SQLite takes such a token as text when no column has that
    // name, and the integer column converts it for the comparison, so the row is found; the count
    // below falls from 7 to 6.
    EXPECT_TRUE(statements.Saw("delete from Ranking where PlayerId = \"" + std::to_string(ids[2]) + "\""));
    EXPECT_EQ(QueryInt(folders.placed("GameDB.sqlite"), "SELECT count(*) FROM Ranking"),
              static_cast<int64_t>(kAwkwardNames.size() - 1));
}

TEST_F(LegacyScores, GameMakesAScoreAndSavesItWithTheTypedName)
{
    Game* game = nullptr;
    GameObject* panel = nullptr;
    Text* score = nullptr;
    Text* name = nullptr;
    runner.Build([&](Scene& s) {
        panel = &s.CreateGameObject("Panel");
        score = &s.CreateGameObject("Score").AddComponent<Text>();
        // The name field sits on the panel itself, so it is hidden and shown with it.
        name = &panel->AddComponent<Text>();
        game = &s.CreateGameObject("Game").AddComponent<Game>();
        game->puntosTXT = score;
        game->nombreTXT = name;
        game->panelGO = panel;
        // Links the game to the fixture's RankingManager, so saved scores land in the list read
        // below.
        game->rankingGO = &ranking->gameObject();
    });
    // Hidden first, so that the check after ActivarPanel shows a real change.
    panel->SetActive(false);

    // Scores are random, so the limits are probed by many draws. If values are spread evenly, 3000
    // draws would hit one stray value just past the range about 86 times in 100.
    for (int i = 0; i < 3000; ++i) {
        game->GenerarPuntos();
        ASSERT_GE(game->puntosDB, 0);
        ASSERT_LE(game->puntosDB, 1499);
    }
    EXPECT_EQ(score->text, std::to_string(game->puntosDB));

    game->ActivarPanel();
    EXPECT_TRUE(panel->activeSelf());
    name->text = "Ana'; --";
    game->GuardarPuntosDB();
    // Runs with the panel already hidden by the first save, and must still read the name and add a
    // second row.
    game->GuardarPuntosDB();  // the same score again
    EXPECT_FALSE(panel->activeSelf());
    ranking->ObtenerRanking();
    ASSERT_EQ(ranking->rankings.size(), 2u);
    for (const auto& r : ranking->rankings) {
        EXPECT_EQ(r.Name, "Ana'; --");
        EXPECT_EQ(r.Score, game->puntosDB);
    }
}

}  // namespace
}  // namespace wl::test
