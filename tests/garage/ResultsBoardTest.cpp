/*
 * Checks the results board's titles, ranking, paging and row limit against result rows held in a
 * DBManager. A test first queues insert statements, then Build creates the store, runs the
 * statements and adds the board, and after one frame Rows and Title read back what the board
 * shows. The queue must be filled before Build, because Build is the one place that executes it
 * and the board comes to life after that.
 */
#include "garage/GarageTestSupport.h"
#include "garage/LoadRanking.h"
#include "garage/RankingScript.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <map>

using namespace wl;

namespace {

class Board : public ::testing::Test {
protected:
    // Only queues the SQL and touches no database. Health 77 and two destroyed cars are the same
    // in each insert, which is why the expected rows end in "77 2". For example, AddResults(1, 2,
    // {45, 12}) queues two statements that differ only in the time.
    void AddResults(int trackId, int carId, std::initializer_list<int> timesRemaining)
    {
        for (int t : timesRemaining)
            sql.push_back("insert into results (UserId, TrackId, CarId, TimeRemaining, Health, DestroyedCars) "
                          "values (1, " + std::to_string(trackId) + ", " + std::to_string(carId) + ", " +
                          std::to_string(t) + ", 77, 2)");
    }
    void Build(int topRank)
    {
        // The store is built in a separate step because Exec needs a living DBManager, and the
        // results must be in place before the board exists.
        runner.Build([&](Scene& s) { store = &s.CreateGameObject("DBManager").AddComponent<DBManager>(); });
        for (const auto& q : sql) folders.Exec(*store, q);
        runner.Build([&](Scene& s) {
            auto& body = s.CreateGameObject("Body");
            board = &s.CreateGameObject("Board").AddComponent<LoadRanking>();
            board->dbManager = store;
            board->puntosPadre = &body.transform();
            board->topRank = topRank;
            board->rowSpacing = 40.f;
            board->txtTrackName = &s.CreateGameObject("Title").AddComponent<Text>();
            // The template is a factory: it makes a whole row with five text cells, and the board
            // places and fills it.
            board->puntosTemplate = [](Scene& sc) -> GameObject& {
                auto& row = sc.CreateGameObject("PUNTAJE");
                RectTransform::Of(row);
                auto& script = row.AddComponent<RankingScript>();
                // These are the addresses of the script's own pointers, so assigning through cell
                // in the loop sets script.Posicion and the other four fields.
                GameObject** cells[] = {&script.Posicion, &script.CarName, &script.TimeRemaining, &script.Health,
                                        &script.DestroyedCars};
                for (GameObject** cell : cells) {
                    *cell = &sc.CreateGameObject("Cell", &row.transform());
                    (*cell)->AddComponent<Text>();
                }
                // The row is handed over hidden. Rows() expects the shown rows to be active, so
                // switching them on is the board's part.
                row.SetActive(false);
                return row;
            };
        });
        runner.Step();
    }
    // The rows as shown: "pos car time health destroyed", in child order.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> out;
        // Each reading also checks that the row is active and sits under puntosPadre, so tests
        // that only compare texts cover this too.
        for (GameObject* row : board->Rows()) {
            auto* r = row->GetComponent<RankingScript>();
            std::string line;
            for (GameObject* cell : {r->Posicion, r->CarName, r->TimeRemaining, r->Health, r->DestroyedCars})
                line += (line.empty() ? "" : " ") + cell->GetComponent<Text>()->text;
            out.push_back(line);
            EXPECT_TRUE(row->activeSelf());
            EXPECT_EQ(&row->transform().parent()->gameObject(), &board->puntosPadre->gameObject());
        }
        return out;
    }
    std::string Title() const { return board->txtTrackName->text; }

    // Members are built in this order and destroyed in reverse, so folders exists before runner
    // and outlives it.
    test::GarageFolders folders;
    test::SceneRunner runner{"Garage"};
    std::vector<std::string> sql;
    DBManager* store = nullptr;
    LoadRanking* board = nullptr;
};

}  // namespace

TEST_F(Board, PagesThroughTheTracksWithWrapAroundAndRebuildsEveryPage)
{
    AddResults(3, 1, {30});
    AddResults(1, 2, {45, 12});
    Build(10);
    // The board pages in the order the store lists the tracks.
    ASSERT_EQ(board->tracksId.size(), 2u);
    // The expectations are keyed by track id, so the test holds for either listing order. If the
    // store lists 3 before 1, first is 3 and the opening title must be "Neon Overpass".
    const std::map<int, std::string> names = {{1, "Dockyard Loop"}, {3, "Neon Overpass"}};
    const std::map<int, std::vector<std::string>> rows = {
        {1, {"#1 Hornet 45 77 2", "#2 Hornet 12 77 2"}},
        {3, {"#1 Rustler 30 77 2"}},
    };
    const int first = board->tracksId[0];
    const int second = board->tracksId[1];
    EXPECT_EQ(Title(), names.at(first));
    EXPECT_EQ(Rows(), rows.at(first));

    board->NextTrack();
    EXPECT_EQ(Title(), names.at(second));
    EXPECT_EQ(Rows(), rows.at(second));
    board->NextTrack();  // wraps to the first
    EXPECT_EQ(Title(), names.at(first));
    board->PreviousTrack();  // wraps to the last
    EXPECT_EQ(Title(), names.at(second));
    board->PreviousTrack();
    EXPECT_EQ(Title(), names.at(first));
    // After four page changes and one more frame, a row left over from an earlier page would show
    // up here as an extra entry.
    runner.Step();
    EXPECT_EQ(Rows(), rows.at(first));
}

TEST_F(Board, ASingleTrackShowsAgainOnEitherPage)
{
    // The times go in as 8, 9 and must come out as 9, 8: more time remaining ranks higher.
    AddResults(2, 3, {8, 9});
    Build(10);
    board->NextTrack();
    board->PreviousTrack();
    runner.Step();
    EXPECT_EQ(Title(), "Quarry Run");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"#1 Juggernaut 9 77 2", "#2 Juggernaut 8 77 2"}));
}

TEST_F(Board, ShowsAtMostTopRankRowsAndRemovesEveryRowOnAPageChange)
{
    // In falling order the times run 60, 20, 19 and so on down to 12 in tenth place, so 11 and 5
    // are cut off.
    AddResults(2, 3, {5, 60, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});  // 12 results
    AddResults(4, 1, {1, 2, 3, 4});
    // The capture starts before Build because the size is logged while the board fills.
    LogCapture log;
    Build(10);
    std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows.front(), "#1 Juggernaut 60 77 2");
    EXPECT_EQ(rows.back(), "#10 Juggernaut 12 77 2");
    // The logged size counts the stored results, not the ten rows shown.
    EXPECT_TRUE(log.Contains("Size: 12"));
    // Rows stack downwards from the template's place.
    auto list = board->Rows();
    EXPECT_FLOAT_EQ(list[1]->GetComponent<RectTransform>()->anchoredPosition.y, -40.f);

    list[3]->SetActive(false);  // a hidden row goes too
    board->NextTrack();
    runner.Step();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"#1 Rustler 4 77 2", "#2 Rustler 3 77 2", "#3 Rustler 2 77 2",
                                                "#4 Rustler 1 77 2"}));
}

TEST_F(Board, WithNoResultsTheTitleIsEmptyAndPagingShowsNothing)
{
    Build(10);
    EXPECT_EQ(Title(), "");
    EXPECT_TRUE(Rows().empty());
    board->PreviousTrack();
    board->NextTrack();
    // With no track to wrap to, neither direction may move the index off -1.
    EXPECT_EQ(board->currentTrack, -1);
    EXPECT_TRUE(Rows().empty());
}

TEST_F(Board, ZeroTopRankSetsTheTitleAndMakesNoRow)
{
    // One result is stored, so the missing row comes from the limit of zero and not from an empty
    // table.
    AddResults(1, 1, {9});
    Build(0);
    EXPECT_EQ(Title(), "Dockyard Loop");
    EXPECT_TRUE(Rows().empty());
}
