// The start-up trim on a game database with 10 tracks of 500 results each: the
// listing of every track plus one connection per deleted row (400 per track).
#include "data/DBManager.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Scene.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

namespace {

namespace fs = std::filesystem;

constexpr int kTracks = 10;

// A game database with `perTrack` results on each of kTracks tracks, random times.
fs::path MakeTemplate(const fs::path& folder, int perTrack)
{
    const fs::path file = folder / ("template-" + std::to_string(perTrack) + ".sqlite");
    fs::remove(file);
    SQLite::Database db(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("CREATE TABLE users (Id INTEGER PRIMARY KEY, Credits INTEGER);"
            "CREATE TABLE cars (Id INTEGER PRIMARY KEY, Name TEXT, Cost INTEGER, Bought INTEGER);"
            "CREATE TABLE tracks (Id INTEGER PRIMARY KEY, Name TEXT, Bought INTEGER, Cost INTEGER);"
            "CREATE TABLE results (Id INTEGER PRIMARY KEY AUTOINCREMENT, UserId INTEGER, TrackId INTEGER,"
            " CarId INTEGER, TimeRemaining INTEGER, Health INTEGER, DestroyedCars INTEGER);"
            "CREATE INDEX results_by_track ON results (TrackId);"
            "CREATE TABLE Ranking (PlayerId INTEGER PRIMARY KEY, Name TEXT, Score INTEGER);"
            "INSERT INTO users VALUES (1, 3000);"
            "INSERT INTO cars VALUES (1, 'Rustler', 0, 1), (2, 'Hornet', 8000, 0);");
    SQLite::Transaction tx(db);
    for (int t = 1; t <= kTracks; ++t)
        db.exec("INSERT INTO tracks VALUES (" + std::to_string(t) + ", 'Track " + std::to_string(t) + "', 1, 0)");
    std::mt19937 random(7);
    SQLite::Statement insert(db, "INSERT INTO results (UserId, TrackId, CarId, TimeRemaining, Health, DestroyedCars) "
                                 "VALUES (1, ?, ?, ?, ?, ?)");
    for (int t = 1; t <= kTracks; ++t) {
        for (int i = 0; i < perTrack; ++i) {
            insert.bind(1, t);
            insert.bind(2, 1 + static_cast<int>(random() % 2));
            insert.bind(3, static_cast<int>(random() % 60));
            insert.bind(4, static_cast<int>(random() % 101));
            insert.bind(5, static_cast<int>(random() % 6));
            insert.exec();
            insert.reset();
        }
    }
    tx.commit();
    return file;
}

void Trim(benchmark::State& state)
{
    const int perTrack = static_cast<int>(state.range(0));
    const fs::path folder = fs::temp_directory_path() / ("wreckline-bench-trim-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // The game writes its debug log to a file as well; keep the terminal quiet.
    wl::Log::Init({folder / "bench.log", false});
    wl::Paths::SetPersistentDataPath(folder);
    const fs::path templ = MakeTemplate(folder, perTrack);

    wl::Scene scene("Bench");
    auto& db = scene.CreateGameObject("DB").AddComponent<wl::DBManager>();
    int64_t deleted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(templ, folder / "GameDB.sqlite", fs::copy_options::overwrite_existing);
        state.ResumeTiming();
        db.LoadDB();
        deleted += static_cast<int64_t>(kTracks) * std::max(0, perTrack - db.rankingLimit);
    }
    state.counters["rows_deleted_per_run"] = static_cast<double>(kTracks * std::max(0, perTrack - db.rankingLimit));
    state.counters["deletes_per_s"] = benchmark::Counter(static_cast<double>(deleted), benchmark::Counter::kIsRate);
    wl::Log::Init({{}, true});
    fs::remove_all(folder);
}

}  // namespace

// 10 x 500: the case the trim is for; 10 x 100: a normal start with nothing to delete.
BENCHMARK(Trim)->Arg(500)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
