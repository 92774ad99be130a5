/*
 * Plays the scores, SQL console and credits scenes through their buttons and input fields, and
 * compares the shown texts with what was stored or read. The fixture packages the two extra
 * databases before any scene is entered, and the garage is only a stub to arrive in. Score rows
 * and table cells are read from the view components, so the checks follow what is displayed, while
 * the console's last result gives the full data behind the visible page.
 */
#include "data/ComandosSQL.h"
#include "data/RankingManager.h"
#include "garage/GarageTestSupport.h"
#include "garage/ScoreListView.h"
#include "garage/SqlConsoleView.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "flags/StaticVars.h"
#include "scenes/CreditsScene.h"
#include "scenes/ScoresScene.h"
#include "scenes/SqlConsoleScene.h"

#include <gtest/gtest.h>

using namespace wl;

namespace {

class MenuScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The score database is built from its SQL source, while the console's sample is copied as
        // a finished file. Both land beside the game database that the folders member has already
        // made.
        folders.Package("RankingDB.sql", "RankingDB.sqlite");
        folders.PackageAsIs("chinook.db", "chinook.db");
        SceneManager::Register("Scores", BuildScoresScene);
        SceneManager::Register("SqlConsole", BuildSqlConsoleScene);
        SceneManager::Register("Credits", BuildCreditsScene);
        SceneManager::Register("Garage", [](Scene& s) { s.CreateGameObject("Arrived"); });
    }
    void TearDown() override
    {
        SceneManager::UnloadAll();
        // The credits scene leaves the static start flag set, so the flags are restored for
        // whatever test runs next.
        StaticVars::RestoreVars();
    }
    void Enter(const char* name)
    {
        ASSERT_TRUE(SceneManager::LoadSceneNow(name));
        Frames(1);
    }
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i) SceneManager::Frame(0.02);
    }
    static Scene& S() { return *SceneManager::ActiveScene(); }
    static UISystem& UI() { return UIOf(S()); }
    static std::string TextOf(const char* name) { return S().Find(name, true)->GetComponent<Text>()->text; }
    // The shown score rows as "pos name score".
    static std::vector<std::string> ScoreRows()
    {
        std::vector<std::string> out;
        for (GameObject* row : S().FindObjectOfType<ScoreListView>()->Rows()) {
            // Relies on the order of the texts in a row: position, name, score. A row needs at
            // least these three.
            auto texts = row->GetComponentsInChildren<Text>(true);
            out.push_back(texts[0]->text + " " + texts[1]->text + " " + texts[2]->text);
        }
        return out;
    }

    test::GarageFolders folders;
};

}  // namespace

TEST_F(MenuScene, ScoresMakesARandomScoreAndSavesItUnderTheTypedName)
{
    Enter("Scores");
    // The packaged score database holds no scores, so the row saved below must be the only one.
    EXPECT_TRUE(ScoreRows().empty());
    ASSERT_TRUE(UI().Click("BtnNewScore"));
    // Kept as a number to build the expected row later; stoi throws, and so fails the test, if the
    // text doesn't start with one.
    const int score = std::stoi(TextOf("TxtScore"));
    EXPECT_GE(score, 0);
    EXPECT_LT(score, 1500);
    EXPECT_FALSE(S().Find("NamePanel"));
    ASSERT_TRUE(UI().Click("BtnEnterName"));
    ASSERT_TRUE(S().Find("NamePanel"));
    // The field takes the typing at once, its caret showing.
    EXPECT_TRUE(S().Find("NameInput")->GetComponent<InputField>()->isFocused());
    // Quotes, a semicolon and a comment mark must be stored as plain text and come back unchanged.
    // At 22 characters the name is not cut by the field.
    const std::string name = "O'Ha\"; DROP TABLE x;--";  // within the field's 24 characters
    ASSERT_TRUE(UI().Type("NameInput", name));
    ASSERT_TRUE(UI().Click("BtnSave"));
    EXPECT_FALSE(S().Find("NamePanel"));
    Frames(1);
    EXPECT_EQ(ScoreRows(), (std::vector<std::string>{"#1 " + name + " " + std::to_string(score)}));
}

TEST_F(MenuScene, ScoresShowsTheBestTenOfWhatIsStored)
{
    Enter("Scores");
    auto* list = S().FindObjectOfType<ScoreListView>();
    // Scores run from 0 to 1100 and the best go in last, so insertion order can't pass for
    // ranking. The top ten are P11 down to P2; P1 and P0 drop out.
    for (int i = 0; i < 12; ++i) list->ranking->InsertarPuntos("P" + std::to_string(i), 100 * i);
    // The inserts bypass the save button, so the list is told to read the scores again.
    list->Show();
    Frames(1);
    const auto rows = ScoreRows();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows.front(), "#1 P11 1100");
    EXPECT_EQ(rows.back(), "#10 P2 200");

    // A name stored from elsewhere, however long or odd, stays on one short line.
    list->ranking->InsertarPuntos(std::string(100000, 'W'), 5000);
    list->ranking->InsertarPuntos("two\nlines", 4000);
    list->Show();
    Frames(1);
    // The 100000 letters are cut to 24 and one ellipsis character. With 5000 points the row beats
    // the earlier best of 1100 and comes first.
    EXPECT_EQ(ScoreRows().front(), "#1 " + std::string(24, 'W') + "\u2026 5000");
    // The line break is shown as a space, which keeps the row one line high.
    EXPECT_EQ(ScoreRows()[1], "#2 two lines 4000");
}

TEST_F(MenuScene, SqlConsoleShowsWhatItReadsInAScrollingTable)
{
    Enter("SqlConsole");
    auto* view = S().FindObjectOfType<SqlConsoleView>();
    // Index -1 gives the header, 0 and up the visible rows. Inactive cells are left out, so the
    // result is as long as the query has columns.
    auto row = [&](int r) {
        std::vector<std::string> cells;
        for (Text* t : r < 0 ? view->headerCells : view->rowCells[static_cast<size_t>(r)])
            if (t->gameObject().activeSelf()) cells.push_back(t->text);
        return cells;
    };
    using Cells = std::vector<std::string>;
    ASSERT_TRUE(UI().Click("BtnQuery0"));  // media types, on the public Chinook file
    EXPECT_EQ(TextOf("TxtQuery"), "Media types");
    // The query returns the id column twice, and both copies are kept under the same name.
    EXPECT_EQ(row(-1), (Cells{"MediaTypeId", "Name", "MediaTypeId"}));
    EXPECT_EQ(row(0), (Cells{"1", "MPEG audio file", "1"}));
    EXPECT_EQ(view->lines.size(), 5u);  // still logged line by line
    EXPECT_EQ(view->lines.front(), "1 - MPEG audio file - 1");
    EXPECT_EQ(TextOf("TxtRows"), "1-5 of 5");

    ASSERT_TRUE(UI().Click("BtnQuery3"));  // invoices over 2, by total: many rows
    const size_t total = view->console->lastResult.rows.size();
    // More than ten rows are needed for the second page to be a full 6-10.
    ASSERT_GT(total, 10u);
    EXPECT_EQ(row(-1), (Cells{"InvoiceId", "BillingCity", "BillingCountry", "Total"}));
    EXPECT_EQ(TextOf("TxtRows"), "1-5 of " + std::to_string(total));
    const Cells first = row(0);
    ASSERT_TRUE(UI().Click("BtnRowsDown"));
    EXPECT_EQ(TextOf("TxtRows"), "6-10 of " + std::to_string(total));
    // One press moves five rows, so the top visible row is now index 5 of the whole result.
    EXPECT_EQ(row(0)[0], view->console->lastResult.rows[5][0]);
    ASSERT_TRUE(UI().Click("BtnRowsUp"));
    // The first press already returns to row 1, so this one has nowhere to go and must change
    // nothing.
    ASSERT_TRUE(UI().Click("BtnRowsUp"));  // stops at the top
    EXPECT_EQ(row(0), first);

    ASSERT_TRUE(UI().Click("BtnQuery5"));  // how many customers in Canada
    EXPECT_EQ(view->lines, (std::vector<std::string>{"8"}));
    EXPECT_EQ(row(-1), (Cells{"count(*)"}));
    EXPECT_EQ(row(0), (Cells{"8"}));

    // The SQL inside the typed name must be stored as text: the five original types stay and the
    // new one makes six.
    ASSERT_TRUE(UI().Type("MediaTypeInput", "Vinyl'); DELETE FROM media_types; --"));
    ASSERT_TRUE(UI().Click("BtnQuery7"));  // insert, then list
    EXPECT_EQ(row(-1), (Cells{"MediaTypeId", "Name", "MediaTypeId"}));
    EXPECT_EQ(TextOf("TxtRows"), "1-5 of 6");
    ASSERT_TRUE(UI().Click("BtnRowsDown"));
    // With six rows, paging down stops at 2-6 to keep the page full, so it moves by one row here
    // and not by five.
    EXPECT_EQ(row(0)[0], "2");  // the last five of six
    EXPECT_EQ(view->console->lastResult.rows.back()[1], "Vinyl'); DELETE FROM media_types; --");
    EXPECT_EQ(view->lines.size(), 6u);
    // The console must not hold the database open once its query is done.
    EXPECT_FALSE(view->console->connectionOpen());
}

TEST_F(MenuScene, CreditsHaveTheirOwnBackdropNoRaceAndLeadBackToTheGarage)
{
    Enter("Credits");
    EXPECT_TRUE(StaticVars::start);
    // The true includes inactive objects, so a HUD that was built but hidden would fail this too.
    EXPECT_EQ(S().Find("HudCanvas", true), nullptr);  // no race and no race HUD behind the text
    EXPECT_NE(TextOf("TxtCreditsRoll").find("WRECKLINE"), std::string::npos);
    ASSERT_TRUE(UI().Click("BtnGarage"));
    // 1.2 s of frames, enough for the change of scene to finish.
    Frames(60);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Garage");
}
