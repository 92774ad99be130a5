// Credits, cars, tracks and purchases on a real copy of the packaged game database.
#include "DataTestSupport.h"

#include "data/DBManager.h"
#include "platform/core/Log.h"

namespace wl::test {
namespace {

// Gives each test its own database file and a DBManager in a scene. The helpers read and write the
// file through direct SQL, apart from the manager, so a test sees what was really stored and not
// what the manager reports.
class Catalogue : public ::testing::Test {
protected:
    Catalogue()
    {
        runner.Build([&](Scene& s) { db = &s.CreateGameObject("DB").AddComponent<DBManager>(); });
        // The file exists only once OpenDB has run, and the helpers need it. Closing again leaves
        // the manager without a connection, the state its operations are also expected to return
        // to.
        db->OpenDB();  // places the copy in the data folder
        db->CloseDB();
    }
    fs::path file() const { return folders.placed("GameDB.sqlite"); }
    // Has no WHERE, so it sets each user row, while Credits() reads the row with Id 1.
    void SetCredits(int credits) { Exec(file(), "UPDATE users SET Credits = " + std::to_string(credits)); }
    int Credits() const { return static_cast<int>(QueryInt(file(), "SELECT Credits FROM users WHERE Id = 1")); }
    // The stored state of a car: 0 is on sale, 1 owned and 2 locked.
    int CarState(int id) const
    {
        return static_cast<int>(QueryInt(file(), "SELECT Bought FROM cars WHERE Id = " + std::to_string(id)));
    }

    // Declared before runner, so it is built first and destroyed last: the folders are there when
    // the manager opens its file and outlive the scene that holds the manager.
    DataFolders folders;
    SceneRunner runner;
    // Owned by the scene in runner; this is only a pointer to it.
    DBManager* db = nullptr;
};

TEST_F(Catalogue, CreditsAreReadChangedAndMayGoNegative)
{
    LogCapture log;
    EXPECT_EQ(db->GetCredits(), 3000);
    EXPECT_EQ(log.Count("Credits: 3000"), 1);

    SetCredits(1000);
    // The flag picks the direction: true adds, false subtracts. The return value is the new
    // balance, here 1000 - 300 = 700.
    EXPECT_EQ(db->ChangeCredits(300, false), 700);
    EXPECT_EQ(Credits(), 700);
    EXPECT_EQ(db->ChangeCredits(300, true), 1000);
    EXPECT_EQ(Credits(), 1000);
    // ChangeCredits has no floor: 1000 - 1200 is stored as -200. Checking the price is left to the
    // purchase methods.
    EXPECT_EQ(db->ChangeCredits(1200, false), -200);
    EXPECT_EQ(Credits(), -200);
    // The update passes the number in quotes, so this makes sure the column still holds an integer
    // and not text.
    EXPECT_EQ(QueryText(file(), "SELECT typeof(Credits) FROM users"), "integer");

    SetCredits(0);
    log.Clear();
    EXPECT_EQ(db->GetCredits(), 0);
    EXPECT_EQ(log.Count("Credits: 0"), 1);
    EXPECT_FALSE(db->connectionOpen());
}

TEST_F(Catalogue, MissingRowsGiveTheDefaults)
{
    Exec(file(), "DELETE FROM users; DELETE FROM results;");
    EXPECT_EQ(db->GetCredits(), 0);
    // With no user row the balance counts as 0, and the result is worked out from that: 0 + 250.
    // The update matches no row, so the next call starts from 0 again and gives -250 rather than
    // 0.
    EXPECT_EQ(db->ChangeCredits(250, true), 250);
    EXPECT_EQ(db->ChangeCredits(250, false), -250);
    EXPECT_EQ(QueryInt(file(), "SELECT count(*) FROM users"), 0);  // nothing stored
    EXPECT_FALSE(db->GetCar(99).has_value());
    EXPECT_EQ(db->NumberOfTracksCompleted(1), 0);
    db->BuyCar(99);  // matches no row: changes nothing
    // The one owned car is the one the packaged data starts with.
    EXPECT_EQ(QueryInt(file(), "SELECT count(*) FROM cars WHERE Bought = 1"), 1);

    Exec(file(), "DELETE FROM tracks; DELETE FROM cars;");
    EXPECT_TRUE(db->GetCars().empty());
    EXPECT_TRUE(db->GetTracks().empty());
    EXPECT_EQ(db->GetCantTracks(), 0);
}

TEST_F(Catalogue, ListsComeInIdOrderWithTheirStoredStates)
{
    // Rows inserted out of order still list by id.
    Exec(file(), "DELETE FROM cars; INSERT INTO cars VALUES (3,'C',30,2); INSERT INTO cars VALUES (1,'A',0,1); "
                 "INSERT INTO cars VALUES (2,'B',20,0);"
                 "UPDATE tracks SET Bought = 2 WHERE Id = 3;");
    auto cars = db->GetCars();
    ASSERT_EQ(cars.size(), 3u);
    // The rows went in as 3, 1, 2 and must come out as 1, 2, 3.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cars[i].Id, i + 1);
    EXPECT_EQ(cars[0].Name, "A");
    EXPECT_EQ(cars[0].Bought, 1);
    EXPECT_EQ(cars[1].Bought, 0);
    EXPECT_EQ(cars[1].Cost, 20);
    EXPECT_EQ(cars[2].Bought, 2);

    auto car = db->GetCar(2);
    ASSERT_TRUE(car);
    EXPECT_EQ(car->Name, "B");
    EXPECT_EQ(car->Cost, 20);

    auto tracks = db->GetTracks();
    ASSERT_EQ(tracks.size(), 4u);
    EXPECT_EQ(tracks[0].Name, "Dockyard Loop");
    // A track's Bought is read as a yes or no, unlike a car's, which keeps its 0, 1 or 2.
    EXPECT_TRUE(tracks[0].Bought);
    EXPECT_FALSE(tracks[1].Bought);
    EXPECT_TRUE(tracks[2].Bought);  // a stored 2 reads as owned
    EXPECT_EQ(tracks[1].Cost, 10000);

    LogCapture log;
    EXPECT_EQ(db->GetCantTracks(), 4);
    EXPECT_EQ(log.Count("Tracks: 4"), 1);
}

TEST_F(Catalogue, BuyAndUnlockChangeExactlyTheirRowAndStoreIntegers)
{
    // Records the SQL text that runs, so the tests fix the exact wording as well as its effect.
    StatementRecorder statements;
    db->BuyCar(2);
    // SQLite reads a double-quoted word that names no column as a string, and the column's integer
    // type turns "2" into 2 for the comparison.
    EXPECT_TRUE(statements.Saw("UPDATE cars SET Bought = 1 WHERE Id = \"2\""));
    EXPECT_EQ(CarState(2), 1);
    EXPECT_EQ(QueryText(file(), "SELECT typeof(Bought) FROM cars WHERE Id = 2"), "integer");
    EXPECT_EQ(CarState(3), 0);  // the other rows keep their states
    EXPECT_EQ(CarState(4), 2);
    // Car 1 from the packaged data and car 2 just bought.
    EXPECT_EQ(QueryInt(file(), "SELECT count(*) FROM cars WHERE Bought = 1"), 2);

    db->UnlockCar(4);
    EXPECT_TRUE(statements.Saw("UPDATE cars SET Bought = 0 WHERE Id = \"4\""));
    EXPECT_EQ(CarState(4), 0);  // locked becomes on sale, not owned
    db->BuyCar(5);              // a locked car is marked owned anyway
    EXPECT_EQ(CarState(5), 1);

    db->BuyTrack(2);
    // Buying twice must change nothing more: the count below stays at 2, tracks 1 and 2.
    db->BuyTrack(2);
    EXPECT_TRUE(statements.Saw("UPDATE tracks SET Bought = 1 WHERE Id = \"2\""));
    EXPECT_EQ(QueryInt(file(), "SELECT Bought FROM tracks WHERE Id = 2"), 1);
    EXPECT_EQ(QueryInt(file(), "SELECT count(*) FROM tracks WHERE Bought = 1"), 2);

    SetCredits(1000);
    // Drops what was recorded so far, so the exact list below holds only the statements of
    // ChangeCredits: one read, then one write with the finished sum.
    statements.Clear();
    db->ChangeCredits(300, false);
    EXPECT_EQ(statements.Game(), (std::vector<std::string>{"select * from users",
                                                           "UPDATE users SET Credits = \"700\" WHERE Id = \"1\""}));
    statements.Clear();
    db->GetCredits();
    db->GetCars();
    db->GetCar(3);
    db->NumberOfTracksCompleted(3);
    db->GetTracks();
    db->GetCantTracks();
    // Each read takes a single statement, in the order of the calls above. The comparison is on
    // the text itself, so even the spacing in "Id =3" counts.
    EXPECT_EQ(statements.Game(), (std::vector<std::string>{
                                     "select Credits from users",
                                     "select * from cars",
                                     "select * from cars where Id =3",
                                     "SELECT count( DISTINCT TrackId) FROM results WHERE CarId = 3",
                                     "select * from tracks",
                                     "SELECT count(*) FROM Tracks",
                                 }));
}

TEST_F(Catalogue, TracksCompletedCountsEachTrackOnceForThatCarOnly)
{
    Exec(file(), "INSERT INTO results (UserId, TrackId, CarId, TimeRemaining, Health, DestroyedCars) VALUES "
                 "(1,1,2,10,50,0),(1,1,2,20,50,0),(1,3,2,5,10,1),(1,2,1,30,90,0),(1,4,3,30,90,0)");
    LogCapture log;
    // Car 2 has three results, on tracks 1, 1 and 3, which makes two different tracks. Car 1 adds
    // a single track, and car 6 has no results and gives 0.
    EXPECT_EQ(db->NumberOfTracksCompleted(2), 2);
    EXPECT_EQ(log.Count("Tracks: 2"), 1);
    EXPECT_EQ(db->NumberOfTracksCompleted(1), 1);
    EXPECT_EQ(db->NumberOfTracksCompleted(6), 0);
}

TEST_F(Catalogue, PurchaseTakesThePriceAndMarksOwnedTogether)
{
    // A balance equal to the price is enough and leaves 0; the comparison must not demand more
    // than the price.
    SetCredits(8000);  // exactly Hornet's price
    Purchase p = db->PurchaseCar(2);
    EXPECT_EQ(p.status, PurchaseStatus::Bought);
    EXPECT_EQ(p.credits, 0);
    EXPECT_EQ(Credits(), 0);
    EXPECT_EQ(CarState(2), 1);
    EXPECT_FALSE(db->connectionOpen());

    SetCredits(9999);  // one below the track's price
    // The price is written here so that the 9999 above is short by exactly 1, whatever the
    // packaged data holds.
    Exec(file(), "UPDATE tracks SET Cost = 10000 WHERE Id = 2");
    p = db->PurchaseTrack(2);
    EXPECT_EQ(p.status, PurchaseStatus::NotEnoughCredits);
    // A refused purchase reports the untouched balance, so callers can show p.credits in either
    // case.
    EXPECT_EQ(p.credits, 9999);
    EXPECT_EQ(Credits(), 9999);
    EXPECT_EQ(QueryInt(file(), "SELECT Bought FROM tracks WHERE Id = 2"), 0);

    SetCredits(50000);
    p = db->PurchaseTrack(2);
    EXPECT_EQ(p.status, PurchaseStatus::Bought);
    // 50000 - 10000 = 40000: the price is taken once.
    EXPECT_EQ(Credits(), 40000);
    EXPECT_EQ(QueryInt(file(), "SELECT Bought FROM tracks WHERE Id = 2"), 1);
}

TEST_F(Catalogue, PurchaseRefusesWithoutTakingAnything)
{
    SetCredits(100000);
    // The car flag chooses between PurchaseCar and PurchaseTrack. Tracks have no locked case
    // because their state is only owned or not.
    struct Case {
        const char* what;
        bool car;
        int id;
        PurchaseStatus expected;
    } cases[] = {
        {"owned car", true, 1, PurchaseStatus::AlreadyOwned},
        {"locked car", true, 4, PurchaseStatus::Locked},
        {"no such car", true, 42, PurchaseStatus::NoSuchItem},
        {"owned track", false, 1, PurchaseStatus::AlreadyOwned},
        {"no such track", false, 42, PurchaseStatus::NoSuchItem},
    };
    for (const auto& c : cases) {
        Purchase p = c.car ? db->PurchaseCar(c.id) : db->PurchaseTrack(c.id);
        EXPECT_EQ(p.status, c.expected) << c.what;
        EXPECT_EQ(p.credits, 100000) << c.what;
        // The returned balance and the stored one are checked separately, as a wrong write could
        // hide behind a right return value.
        EXPECT_EQ(Credits(), 100000) << c.what;
    }
    EXPECT_EQ(CarState(4), 2);
}

TEST_F(Catalogue, PurchaseThatFailsHalfWayLeavesBothUndone)
{
    SetCredits(100000);
    // The trigger makes the ownership update fail. RAISE(ABORT) undoes only the statement that hit
    // it and leaves the transaction open, so the payment comes back only if the purchase rolls
    // back the whole transaction.
    Exec(file(), "CREATE TRIGGER no_sale BEFORE UPDATE OF Bought ON cars BEGIN SELECT RAISE(ABORT, 'sale blocked'); END;");
    // The error reaches the caller as an exception, not as a PurchaseStatus.
    EXPECT_THROW(db->PurchaseCar(3), SQLite::Exception);
    // The connection must be closed on the way out of the exception too, not just after success.
    EXPECT_FALSE(db->connectionOpen());
    EXPECT_EQ(Credits(), 100000);  // the payment was rolled back with the ownership change
    EXPECT_EQ(CarState(3), 0);
}

TEST_F(Catalogue, FailedOperationClosesItsConnectionAndNamesTheFile)
{
    Exec(file(), "DROP TABLE results");
    try {
        db->NumberOfTracksCompleted(1);
        // Reached only if nothing was thrown; without it a silent success would pass the test.
        FAIL() << "expected an error";
    } catch (const SQLite::Exception& e) {
        // The message has to carry the file's path as well as SQLite's own reason, so a log entry
        // tells which database failed.
        EXPECT_NE(std::string(e.what()).find(file().string()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("no such table"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(db->connectionOpen());
    EXPECT_EQ(db->GetCredits(), 3000);  // the next operation starts clean
}

}  // namespace
}  // namespace wl::test
