// Where the game database lives on each platform and how it gets there: the
// desktop copy into the data folder, the Android copy out of the package through
// the asset reader, and clear errors for files that can't be used.
#include "DataTestSupport.h"

#include "data/DBManager.h"
#include "data/StartDB.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <chrono>
#include <thread>

namespace wl::test {
namespace {

class Placement : public ::testing::Test {
protected:
    Placement()
    {
        runner.Build([&](Scene& s) {
            GameObject& go = s.CreateGameObject("DB");
            db = &go.AddComponent<DBManager>();
        });
    }
    fs::path placed() const { return folders.placed("GameDB.sqlite"); }
    std::vector<std::string> DataFolderFiles() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folders.data())) names.push_back(e.path().filename().string());
        return names;
    }

    DataFolders folders;
    SceneRunner runner;
    DBManager* db = nullptr;
};

TEST_F(Placement, DesktopCopiesThePackagedFileOnceIntoTheDataFolder)
{
    db->LoadDB();
    EXPECT_EQ(db->routeDB, placed().string());
    EXPECT_EQ(db->connection, "URI=file:" + placed().string());
    ASSERT_TRUE(fs::exists(placed()));
    EXPECT_EQ(FileBytes(placed()), FileBytes(folders.packaged("GameDB.sqlite")));
    EXPECT_EQ(DataFolderFiles(), std::vector<std::string>{"GameDB.sqlite"});  // no temporary left behind

    // The copy is the game's from now on: a later start keeps it.
    db->ChangeCredits(500, true);
    SceneRunner again;
    DBManager* second = nullptr;
    again.Build([&](Scene& s) { second = &s.CreateGameObject("DB").AddComponent<DBManager>(); });
    second->LoadDB();
    EXPECT_EQ(second->GetCredits(), 3500);
    EXPECT_EQ(QueryInt(folders.packaged("GameDB.sqlite"), "SELECT Credits FROM users"), 3000);
}

TEST_F(Placement, EditorAndIosOpenThePackagedFileInPlace)
{
    Platform::SetCurrentForTesting(RuntimePlatform::Editor);
    db->OpenDB();
    db->CloseDB();
    EXPECT_EQ(db->routeDB, folders.game().string() + "/StreamingAssets/GameDB.sqlite");
    EXPECT_FALSE(fs::exists(placed()));

    fs::create_directories(folders.game() / "Raw");
    fs::copy_file(folders.packaged("GameDB.sqlite"), folders.game() / "Raw" / "GameDB.sqlite");
    Platform::SetCurrentForTesting(RuntimePlatform::IOS);
    EXPECT_EQ(db->GetCantTracks(), 4);
    EXPECT_EQ(db->routeDB, folders.game().string() + "/Raw/GameDB.sqlite");
}

TEST_F(Placement, MissingFilesAreErrorsAndNoEmptyDatabaseIsCreated)
{
    fs::remove(folders.packaged("GameDB.sqlite"));
    for (auto platform : {RuntimePlatform::LinuxDesktop, RuntimePlatform::Editor}) {
        Platform::SetCurrentForTesting(platform);
        try {
            db->GetCredits();
            FAIL() << "expected an error on " << Platform::Name(platform);
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find("GameDB.sqlite"), std::string::npos) << e.what();
        }
        EXPECT_FALSE(db->connectionOpen());
    }
    EXPECT_FALSE(fs::exists(placed()));
    EXPECT_FALSE(fs::exists(folders.packaged("GameDB.sqlite")));
}

TEST_F(Placement, UnwritableDataFolderIsAClearError)
{
    // A data folder below a plain file can't be created, whoever runs the test.
    const fs::path blocker = folders.tmp() / "not-a-folder";
    ASSERT_TRUE(WriteFileAtomically(blocker, "x"));
    Paths::SetPersistentDataPath(blocker / "wreckline");
    LogCapture log;
    runner.Build([&](Scene& s) { s.CreateGameObject("Boot").AddComponent<StartDB>().DBManager = db; });
    runner.Step();  // the start-up step fails and is logged; nothing crashes
    EXPECT_TRUE(log.Contains("Can't place GameDB.sqlite at " + (blocker / "wreckline" / "GameDB.sqlite").string()))
        << ::testing::PrintToString(log.lines());
    EXPECT_FALSE(db->connectionOpen());
}

TEST_F(Placement, CorruptOrForeignPackagedFileOpenedInPlaceIsAClearErrorAndIsLeftAlone)
{
    // Only the data folder's copy is repaired; an installation's own file is reported.
    Platform::SetCurrentForTesting(RuntimePlatform::Editor);
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* message;
    } cases[] = {
        {"garbage", [](const fs::path& f) { WriteFileAtomically(f, std::string(8192, 'x')); },
         "is not a readable SQLite database"},
        {"foreign database",
         [](const fs::path& f) {
             SQLite::Database other(f, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
             other.exec("CREATE TABLE notes (Id INTEGER PRIMARY KEY, Body TEXT)");
         },
         "is not the game's GameDB.sqlite (missing tables: users, cars, tracks, results, Ranking)"},
        {"empty file", [](const fs::path& f) { WriteFileAtomically(f, ""); }, "missing tables"},
    };
    const fs::path packaged = folders.packaged("GameDB.sqlite");
    for (const auto& c : cases) {
        fs::remove(packaged);
        c.make(packaged);
        const std::string before = FileBytes(packaged);
        SceneRunner boot;
        boot.Build([&](Scene& s) {
            GameObject& go = s.CreateGameObject("DB");
            go.AddComponent<StartDB>().DBManager = &go.AddComponent<DBManager>();
        });
        LogCapture log;
        boot.Step();
        EXPECT_TRUE(log.Contains(packaged.string())) << c.what << ": " << ::testing::PrintToString(log.lines());
        EXPECT_TRUE(log.Contains(c.message)) << c.what << ": " << ::testing::PrintToString(log.lines());
        EXPECT_EQ(FileBytes(packaged), before) << c.what;
    }
}

// Android: the database is copied out of the installed package into writable storage.
class AndroidPlacement : public Placement {
protected:
    AndroidPlacement()
    {
        Platform::SetCurrentForTesting(RuntimePlatform::Android);
    }
    const std::string packageCopy = FileBytes(folders.game() / "assets" / "GameDB.sqlite");
};

TEST_F(AndroidPlacement, FirstUseWaitsForOneCopyThatEqualsThePackagedFile)
{
    EXPECT_EQ(db->GetCars().size(), 6u);  // the first operation already sees the full file
    EXPECT_EQ(AssetReader::requestsSent(), 1);
    EXPECT_EQ(db->routeDB, folders.data().string() + "/GameDB.sqlite");
    EXPECT_EQ(FileBytes(placed()), packageCopy);
    EXPECT_EQ(DataFolderFiles(), std::vector<std::string>{"GameDB.sqlite"});

    db->LoadDB();
    db->GetCredits();
    for (int i = 0; i < 3; ++i) {
        AssetReader::Pump();
        runner.Step();
    }
    EXPECT_EQ(AssetReader::requestsSent(), 1);  // later openings find the file
}

TEST_F(AndroidPlacement, AnExistingSoundFileIsNeverReplacedAnEmptyOneIsRecovered)
{
    ASSERT_TRUE(WriteFileAtomically(placed(), FileBytes(folders.packaged("GameDB.sqlite"))));
    Exec(placed(), "UPDATE users SET Credits = 17");  // an older copy, the player's own
    db->LoadDB();
    EXPECT_EQ(AssetReader::requestsSent(), 0);
    EXPECT_EQ(db->GetCredits(), 17);

    // An empty file is no save at all: kept aside, and a copy comes out of the package.
    ASSERT_TRUE(WriteFileAtomically(placed(), ""));
    SceneRunner again;
    DBManager* fresh = nullptr;
    again.Build([&](Scene& s) { fresh = &s.CreateGameObject("DB").AddComponent<DBManager>(); });
    fresh->LoadDB();
    EXPECT_EQ(AssetReader::requestsSent(), 1);
    EXPECT_EQ(fresh->GetCredits(), 3000);
    int kept = 0;
    for (const auto& e : fs::directory_iterator(folders.data()))
        kept += e.path().filename().string().rfind("GameDB.sqlite.damaged-", 0) == 0 && fs::file_size(e.path()) == 0;
    EXPECT_EQ(kept, 1);
}

TEST_F(AndroidPlacement, FailedCopyLogsTheErrorWritesNothingAndIsRetriedNextStart)
{
    AssetReader::FailRequestsForTesting(AssetRequest::Result::ProtocolError, "HTTP/1.1 404 Not Found");
    LogCapture log;
    try {
        db->LoadDB();
        FAIL() << "expected an error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("GameDB.sqlite is not in place"), std::string::npos) << e.what();
    }
    EXPECT_EQ(log.Count("HTTP/1.1 404 Not Found"), 1);
    EXPECT_TRUE(DataFolderFiles().empty());  // no file, no temporary
    EXPECT_FALSE(db->connectionOpen());

    // The next start finds no file and copies again.
    EngineScope nextStart;
    folders.Use();
    Platform::SetCurrentForTesting(RuntimePlatform::Android);
    SceneRunner next;
    DBManager* second = nullptr;
    next.Build([&](Scene& s) { second = &s.CreateGameObject("DB").AddComponent<DBManager>(); });
    second->LoadDB();
    EXPECT_EQ(AssetReader::requestsSent(), 1);
    EXPECT_EQ(FileBytes(placed()), packageCopy);
}

TEST_F(AndroidPlacement, PackageWithoutTheFileLeavesNothing)
{
    fs::remove(folders.game() / "assets" / "GameDB.sqlite");
    LogCapture log;
    EXPECT_THROW(db->GetCredits(), std::exception);
    EXPECT_TRUE(log.Contains("Not found: jar:file://" + folders.game().string() + "!/assets/GameDB.sqlite"))
        << ::testing::PrintToString(log.lines());
    EXPECT_TRUE(DataFolderFiles().empty());
}

TEST_F(AndroidPlacement, CopyTaskCompletesOnTheMainLoop)
{
    db->StartCoroutine(db->CopyDBAndroid());
    EXPECT_EQ(db->runningRoutineCount(), 1);
    // Frames without a pump: the transfer may be over in the background, but the
    // task only learns of it when the main loop publishes it.
    for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        runner.Step();
    }
    EXPECT_FALSE(fs::exists(placed()));
    for (int i = 0; i < 500 && !fs::exists(placed()); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        AssetReader::Pump();
        runner.Step();
    }
    EXPECT_EQ(FileBytes(placed()), packageCopy);
    EXPECT_EQ(db->runningRoutineCount(), 0);
    EXPECT_EQ(AssetReader::requestsSent(), 1);
    EXPECT_EQ(db->GetCantTracks(), 4);
    EXPECT_EQ(AssetReader::requestsSent(), 1);
}

TEST(AssetReader, AddressesNameLocalFiles)
{
    struct Case {
        const char* url;
        std::optional<fs::path> file;
    } cases[] = {
        {"jar:file:///data/app/game.apk!/assets/GameDB.sqlite", fs::path("/data/app/game.apk/assets/GameDB.sqlite")},
        {"file:///srv/x.db", fs::path("/srv/x.db")},
        {"/srv/x.db", fs::path("/srv/x.db")},
        {"jar:file:///data/app/game.apk", std::nullopt},
        {"https://example.com/x.db", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(AssetReader::FileFor(c.url), c.file) << c.url;
}

TEST(AssetReader, OutcomeBecomesVisibleOnlyWhenPumped)
{
    TempDir tmp;
    ASSERT_TRUE(WriteFileAtomically(tmp / "pkg" / "assets" / "a.bin", std::string("\0\1\2abc", 6)));
    auto request = AssetReader::Get("jar:file://" + (tmp / "pkg").string() + "!/assets/a.bin");
    auto missing = AssetReader::Get("file://" + (tmp / "nothing.bin").string());
    request->Send();
    missing->Send();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(request->isDone());
    EXPECT_FALSE(missing->isDone());
    for (int i = 0; i < 1000 && !(request->isDone() && missing->isDone()); ++i) {
        AssetReader::Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(request->isDone());
    EXPECT_TRUE(request->succeeded());
    EXPECT_EQ(request->bytes(), std::string("\0\1\2abc", 6));
    EXPECT_TRUE(request->error().empty());
    EXPECT_EQ(missing->result(), AssetRequest::Result::ProtocolError);
    EXPECT_NE(missing->error().find("nothing.bin"), std::string::npos);
    EXPECT_TRUE(missing->bytes().empty());

    auto waited = AssetReader::Get((tmp / "pkg" / "assets" / "a.bin").string());
    waited->Send();
    waited->Wait();
    EXPECT_TRUE(waited->succeeded());
}

}  // namespace
}  // namespace wl::test

namespace wl::test {
namespace {

// One start of the game on these folders in an engine context of its own: boots the
// store and records a race paying 500 when `race`; returns the balance then.
int32_t StartAndRace(const DataFolders& folders, bool scratch, bool race)
{
    Paths::SetPersistentDataScratch(scratch);
    folders.Use();
    SceneRunner runner;
    DBManager* db = nullptr;
    runner.Build([&](Scene& s) { db = &s.CreateGameObject("DB").AddComponent<DBManager>(); });
    db->LoadDB();
    if (race) db->RecordRace(500, 1, 1, 1, 20, 90, 0);
    return db->GetCredits();
}

// A batch race's data folder is scratch: its databases live in memory for its engine
// context, apart from any other context's, and leave no file; a player's folder
// keeps them from one start to the next.
TEST(DataFolderKinds, ScratchDatabasesLiveInMemoryForTheirContextAndAPlayersSurviveTheNextStart)
{
    for (const bool scratch : {false, true}) {
        SCOPED_TRACE(scratch ? "scratch" : "kept");
        DataFolders folders;
        {
            EngineScope race;
            EXPECT_EQ(StartAndRace(folders, scratch, true), 3500);
            if (scratch) {
                EngineScope another;  // a second race at the same time: its own fresh copy
                EXPECT_EQ(StartAndRace(folders, scratch, false), 3000);
            }
            SceneRunner runner;
            DBManager* db = nullptr;
            runner.Build([&](Scene& s) { db = &s.CreateGameObject("DB").AddComponent<DBManager>(); });
            EXPECT_EQ(db->GetCredits(), 3500);  // the race's own copy, untouched by the other
            EXPECT_EQ(db->ObtenerRanking(1).size(), 1u);
            EXPECT_EQ(db->routeDB.rfind("memory:", 0) == 0, scratch) << db->routeDB;
        }
        std::vector<std::string> files;
        for (const auto& e : fs::directory_iterator(folders.data())) files.push_back(e.path().filename().string());
        EXPECT_EQ(files, scratch ? std::vector<std::string>{} : std::vector<std::string>{"GameDB.sqlite"});
        EngineScope nextStart;
        EXPECT_EQ(StartAndRace(folders, scratch, false), scratch ? 3000 : 3500);
    }
}

}  // namespace
}  // namespace wl::test
