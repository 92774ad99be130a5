/*
 * Reads and writes the game's credits, cars, tracks, stages and race results through SQL. Each
 * public data operation passes a lambda to Run, which opens the database, runs the lambda and
 * closes it again, and may run the lambda anew while the database is locked. A lambda therefore
 * builds its result from nothing on each attempt, and returns copies, since rows and statements
 * end with the connection. Only one statement exists at a time, so NewCommand ends the previous
 * one. Operations must not be nested: the inner one would replace and then close the connection
 * the outer one is using.
 */
#include "data/DBManager.h"

#include "data/SaveFormats.h"

#include "platform/core/Log.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <algorithm>
#include <stdexcept>

namespace wl {

namespace {

// A NULL column gives an empty string, and the returned copy stays valid after the statement steps
// on or is destroyed.
std::string Text(const SQLite::Column& column) { return column.getText(""); }

// 7 becomes "7" in double quotes. SQLite takes that as a text literal only because
// DatabaseFile::Connect turns the double-quoted string setting on; without it the statements would
// fail looking for a column of that name.
std::string Quoted(int32_t value) { return "\"" + std::to_string(value) + "\""; }

}  // namespace

// The return type is deduced from the body, so this definition has to stand above the methods that
// call it.
template <class F>
auto DBManager::Run(F&& body)
{
    return db_.Operation([this] { OpenDB(); },
                         [this] {
                             // A body that throws midway skips its own reset, and the statement it
                             // was reading is about to be destroyed.
                             readData = nullptr;
                             CloseDB();
                         },
                         std::forward<F>(body));
}

// nameDB is declared before db_, so it already has its value here. db_ takes its own copy:
// changing nameDB later doesn't move the store to another file.
DBManager::DBManager() : db_(nameDB, GameDatabaseFormat()) {}

DBManager::~DBManager() = default;

void DBManager::OpenDB()
{
    // The route is worked out again at each opening, and set before connecting, so routeDB names
    // the intended file even when the opening fails.
    routeDB = db_.Route();
    connection = "URI=file:" + routeDB;
    db_.Open(this);
}

void DBManager::CloseDB() { db_.Close(); }

Routine DBManager::CopyDBAndroid() { return db_.CopyFromPackage(); }

namespace {
// The same table as in content/GameDB.sql.
constexpr const char* kCreateStagesTable =
    "CREATE TABLE IF NOT EXISTS stages (CarId INTEGER NOT NULL, Stage INTEGER NOT NULL, PRIMARY KEY (CarId, Stage))";
}  // namespace

void DBManager::LoadDB()
{
    // Opening the connection is what puts the file in place, so this first operation does that as
    // well as adding the tables. The trim stays outside the lambda because it runs operations of
    // its own.
    Run([this] { UpgradeTables(); });
    BorrarPuntosExtra();
}

// The reference holds until the next NewCommand, DropCommand or CloseDB; take what is needed from
// its rows before then.
SQLite::Statement& DBManager::NewCommand(const std::string& text) { return db_.NewCommand(text); }

int32_t DBManager::ReadInteger(const std::string& text)
{
    // The last row's first column, 0 when the query returns no rows.
    return Run([&] {
        auto& command = NewCommand(text);
        // Set inside the lambda, so a repeated attempt starts from 0 again.
        int32_t value = 0;
        readData = &command;
        while (command.executeStep()) value = command.getColumn(0).getInt();
        readData = nullptr;
        return value;
    });
}

// Columns are read by position, so the users table must keep the id first and the credits second.
// With no row it returns id 1 and balance 0, and an UPDATE for that id then changes nothing, which
// RecordRace checks for.
std::pair<int32_t, int32_t> DBManager::ReadUser()
{
    // The operations work on the last row the query returns.
    auto& query = NewCommand("select * from users");
    int32_t userId = 1;
    int32_t balance = 0;
    readData = &query;
    while (query.executeStep()) {
        userId = query.getColumn(0).getInt();
        balance = query.getColumn(1).getInt();
    }
    readData = nullptr;
    return {userId, balance};
}

int32_t DBManager::GetCredits()
{
    const int32_t credits = ReadInteger("select Credits from users");
    Log::Info("Credits: " + std::to_string(credits));
    return credits;
}

int32_t DBManager::ChangeCredits(int32_t amount, bool sum)
{
    // With a balance of 100 and an amount of 30, sum gives 130 and its absence 70; an amount of
    // 150 without sum gives -50. The calculation is done in 64 bits so that it can't overflow
    // before it is narrowed.
    return Run([&] {
        const auto [userId, balance] = ReadUser();
        // No bound: the balance may go negative.
        const int64_t wide = sum ? int64_t{balance} + amount : int64_t{balance} - amount;
        const auto newBalance = static_cast<int32_t>(wide);
        NewCommand("UPDATE users SET Credits = " + Quoted(newBalance) + " WHERE Id = " + Quoted(userId)).exec();
        return newBalance;
    });
}

std::vector<Car> DBManager::GetCars()
{
    return Run([&] {
        // Declared inside the lambda: outside it, an attempt cut short by a lock would leave its
        // rows behind and the next one would add them a second time.
        std::vector<Car> cars;
        auto& command = NewCommand("select * from cars");
        readData = &command;
        while (command.executeStep()) {
            cars.emplace_back(command.getColumn(0).getInt(), Text(command.getColumn(1)), command.getColumn(2).getInt(),
                              command.getColumn(3).getInt());
        }
        readData = nullptr;
        return cars;
    });
}

std::optional<Car> DBManager::GetCar(int32_t IdCar)
{
    return Run([&] {
        // Stays empty when no row has this id, which is how the caller learns that the car doesn't
        // exist.
        std::optional<Car> car;
        auto& command = NewCommand("select * from cars where Id =" + std::to_string(IdCar));
        readData = &command;
        while (command.executeStep()) {
            car.emplace(command.getColumn(0).getInt(), Text(command.getColumn(1)), command.getColumn(2).getInt(),
                        command.getColumn(3).getInt());
        }
        readData = nullptr;
        return car;
    });
}

// Marks the car without reading or charging credits; PurchaseCar is the path that takes payment.
void DBManager::BuyCar(int32_t idCar)
{
    Run([&] { NewCommand("UPDATE cars SET Bought = 1 WHERE Id = " + Quoted(idCar)).exec(); });
}

// The WHERE clause looks at the id alone, so a car already marked 1 goes back to 0 as well.
void DBManager::UnlockCar(int32_t idCar)
{
    Run([&] { NewCommand("UPDATE cars SET Bought = 0 WHERE Id = " + Quoted(idCar)).exec(); });
}

int32_t DBManager::NumberOfTracksCompleted(int32_t carId)
{
    // Repeated races on a track count once: results on tracks 1, 1 and 4 give 2.
    const int32_t count = ReadInteger("SELECT count( DISTINCT TrackId) FROM results WHERE CarId = " + std::to_string(carId));
    Log::Info("Tracks: " + std::to_string(count));
    return count;
}

std::vector<Track> DBManager::GetTracks()
{
    return Run([&] {
        std::vector<Track> tracks;
        auto& command = NewCommand("select * from tracks");
        readData = &command;
        while (command.executeStep()) {
            // Ownership is column 2 and the price column 3 here, the reverse of the cars table.
            tracks.emplace_back(command.getColumn(0).getInt(), Text(command.getColumn(1)),
                                command.getColumn(2).getInt() != 0, command.getColumn(3).getInt());
        }
        readData = nullptr;
        return tracks;
    });
}

void DBManager::BuyTrack(int32_t idTrack)
{
    Run([&] { NewCommand("UPDATE tracks SET Bought = 1 WHERE Id = " + Quoted(idTrack)).exec(); });
}

int32_t DBManager::GetCantTracks()
{
    const int32_t count = ReadInteger("SELECT count(*) FROM Tracks");
    Log::Info("Tracks: " + std::to_string(count));
    return count;
}

// The two numbers are zero-based positions of the price and the ownership flag in "select *". They
// differ between the tables, and swapping them would charge the flag's value as the price.
Purchase DBManager::PurchaseCar(int32_t idCar) { return PurchaseItem("cars", idCar, 2, 3); }

Purchase DBManager::PurchaseTrack(int32_t idTrack) { return PurchaseItem("tracks", idTrack, 3, 2); }

// The table name is joined into the SQL because SQLite can't bind identifiers; it comes only from
// the two fixed strings above. Each refusal returns before anything is written, and the
// uncommitted transaction rolls back as it is destroyed, which also releases the write lock.
Purchase DBManager::PurchaseItem(const char* table, int32_t id, int costColumn, int boughtColumn)
{
    const bool isCar = std::string_view(table) == "cars";
    return Run([&]() -> Purchase {
        // Taken before the balance is read, so nothing can change it in between.
        SQLite::Transaction transaction(db_.database(), SQLite::TransactionBehavior::IMMEDIATE);
        const auto [userId, balance] = ReadUser();
        // Empty until a row is found, which tells an unknown id apart from an item that costs 0.
        std::optional<int32_t> cost;
        int32_t bought = 0;
        auto& item = NewCommand(std::string("select * from ") + table + " where Id = ?");
        item.bind(1, id);
        while (item.executeStep()) {
            cost = item.getColumn(costColumn).getInt();
            bought = item.getColumn(boughtColumn).getInt();
        }
        if (!cost) return {PurchaseStatus::NoSuchItem, balance};
        // A car's flag has a separate locked value, so it is compared with the named states; for a
        // track, any value but 0 means owned.
        if (isCar ? bought == Car::kOwned : bought != 0) return {PurchaseStatus::AlreadyOwned, balance};
        if (isCar && bought == Car::kLocked) return {PurchaseStatus::Locked, balance};
        // An exact balance is enough: 500 credits buy an item at 500 and leave 0.
        if (balance < *cost) return {PurchaseStatus::NotEnoughCredits, balance};

        const int32_t newBalance = balance - *cost;
        auto& pay = NewCommand("UPDATE users SET Credits = ? WHERE Id = ?");
        pay.bind(1, newBalance);
        pay.bind(2, userId);
        pay.exec();
        auto& own = NewCommand(std::string("UPDATE ") + table + " SET Bought = 1 WHERE Id = ?");
        own.bind(1, id);
        own.exec();
        // Finalizes the last statement first, so none is left on the connection when the
        // transaction commits.
        db_.DropCommand();
        transaction.commit();
        return {PurchaseStatus::Bought, newBalance};
    });
}

int32_t DBManager::AddMissingTracks(const std::vector<Track>& tracks)
{
    // Nothing to add, so the database isn't opened and no write lock is taken.
    if (tracks.empty()) return 0;
    return Run([&] {
        SQLite::Transaction transaction(db_.database(), SQLite::TransactionBehavior::IMMEDIATE);
        int32_t added = 0;
        for (const Track& track : tracks) {
            auto& insert = NewCommand("INSERT OR IGNORE INTO tracks (Id, Name, Bought, Cost) VALUES (?, ?, ?, ?)");
            insert.bind(1, track.Id);
            insert.bind(2, track.Name);
            insert.bind(3, track.Bought ? 1 : 0);
            insert.bind(4, track.Cost);
            // exec returns the number of rows changed: 1 for an inserted track, 0 when the insert
            // was ignored.
            if (insert.exec() > 0) {
                Log::Info("Track " + std::to_string(track.Id) + " (" + track.Name + ") added to the tracks table at " +
                          std::to_string(track.Cost) + " credits");
                ++added;
            }
        }
        db_.DropCommand();
        transaction.commit();
        return added;
    });
}

int32_t DBManager::UpdatePrices(const Economy& economy)
{
    return Run([&] {
        SQLite::Transaction transaction(db_.database(), SQLite::TransactionBehavior::IMMEDIATE);
        int32_t changed = 0;
        auto update = [&](const char* table, auto priceOf) {
            // The rows are collected before any update because the NewCommand in the loop below
            // destroys the statement that lists them.
            std::vector<std::pair<int32_t, std::string>> rows;
            auto& list = NewCommand(std::string("SELECT Id, Name FROM ") + table);
            while (list.executeStep()) rows.emplace_back(list.getColumn(0).getInt(), Text(list.getColumn(1)));
            for (const auto& [id, name] : rows) {
                const std::optional<int32_t> price = priceOf(name);
                if (!price) {
                    Log::Warning(economy.source + " has no price for " + name + " (" + table + " " + std::to_string(id) +
                                 "): it keeps its stored one");
                    continue;
                }
                // The last condition leaves rows already at this price untouched, so they add 0 to
                // the count. IS NOT also matches a NULL price, where <> would yield NULL and skip
                // the row.
                auto& set = NewCommand(std::string("UPDATE ") + table + " SET Cost = ? WHERE Id = ? AND Cost IS NOT ?");
                set.bind(1, *price);
                set.bind(2, id);
                set.bind(3, *price);
                changed += set.exec();
            }
        };
        // The economy returns a null pointer for a name it doesn't price; that becomes an empty
        // optional, and the row is skipped with a warning.
        update("cars", [&](const std::string& name) -> std::optional<int32_t> {
            const CarOffer* car = economy.Car(name);
            return car ? std::optional(car->price) : std::nullopt;
        });
        update("tracks", [&](const std::string& name) -> std::optional<int32_t> {
            const TrackOffer* track = economy.Track(name);
            return track ? std::optional(track->price) : std::nullopt;
        });
        db_.DropCommand();
        transaction.commit();
        return changed;
    });
}

// Harmless to repeat, since the table is created only if absent. The stage operations call it
// themselves and so don't depend on LoadDB having run.
void DBManager::UpgradeTables()
{
    // Files placed before performance stages were sold have no stages table: an
    // empty one means no stage bought, and everything else in the file stays.
    NewCommand(kCreateStagesTable).exec();
    db_.DropCommand();
}

int32_t DBManager::StagesBought(int32_t carId)
{
    return Run([&] {
        UpgradeTables();
        auto& q = NewCommand("SELECT count(*) FROM stages WHERE CarId = ?");
        q.bind(1, carId);
        int32_t n = 0;
        while (q.executeStep()) n = q.getColumn(0).getInt();
        return n;
    });
}

Purchase DBManager::PurchaseStage(int32_t carId, int32_t stage, int32_t cost)
{
    return Run([&]() -> Purchase {
        // Runs before the transaction begins, so the new table stays even when the purchase is
        // refused and rolled back.
        UpgradeTables();
        SQLite::Transaction transaction(db_.database(), SQLite::TransactionBehavior::IMMEDIATE);
        const auto [userId, balance] = ReadUser();
        auto& owned = NewCommand("SELECT count(*) FROM stages WHERE CarId = ?");
        owned.bind(1, carId);
        int32_t bought = 0;
        while (owned.executeStep()) bought = owned.getColumn(0).getInt();
        // Checked first, or stage 0 would pass for one already owned. With one stage bought, stage
        // 1 is AlreadyOwned, stage 2 can be bought and stage 3 is Locked.
        if (stage < 1) return {PurchaseStatus::NoSuchItem, balance};
        if (stage <= bought) return {PurchaseStatus::AlreadyOwned, balance};
        if (stage > bought + 1) return {PurchaseStatus::Locked, balance};
        if (balance < cost) return {PurchaseStatus::NotEnoughCredits, balance};

        const int32_t newBalance = balance - cost;
        auto& pay = NewCommand("UPDATE users SET Credits = ? WHERE Id = ?");
        pay.bind(1, newBalance);
        pay.bind(2, userId);
        pay.exec();
        // The primary key on car and stage makes a duplicate row fail; the exception then undoes
        // the payment too.
        auto& own = NewCommand("INSERT INTO stages (CarId, Stage) VALUES (?, ?)");
        own.bind(1, carId);
        own.bind(2, stage);
        own.exec();
        db_.DropCommand();
        transaction.commit();
        return {PurchaseStatus::Bought, newBalance};
    });
}

// Stores the result alone and leaves the balance as it is; RecordRace does both together.
void DBManager::CreateResults(int32_t userId, int32_t trackId, int32_t carId, int32_t timeRemaining, int32_t health,
                              int32_t destroyedCars)
{
    const std::string text =
        "insert into Results(UserId, TrackId, CarId, TimeRemaining, Health, DestroyedCars) values(" + Quoted(userId) +
        "," + Quoted(trackId) + "," + Quoted(carId) + "," + Quoted(timeRemaining) + "," + Quoted(health) + "," +
        Quoted(destroyedCars) + ")";
    Run([&] { NewCommand(text).exec(); });
}

int32_t DBManager::RecordRace(int32_t reward, int32_t userId, int32_t trackId, int32_t carId, int32_t timeRemaining,
                              int32_t health, int32_t destroyedCars)
{
    return Run([&] {
        SQLite::Transaction transaction(db_.database(), SQLite::TransactionBehavior::IMMEDIATE);
        // The account paid is the one found in the users table, while the result row below stores
        // the caller's userId; the two aren't compared.
        const auto [user, balance] = ReadUser();
        const auto newBalance = static_cast<int32_t>(int64_t{balance} + reward);
        auto& pay = NewCommand("UPDATE users SET Credits = ? WHERE Id = ?");
        pay.bind(1, newBalance);
        pay.bind(2, user);
        // No account row to pay into: the reward would be lost, so store nothing.
        if (pay.exec() != 1) throw std::runtime_error("the player's account (users row " + std::to_string(user) + ") is missing");
        auto& row = NewCommand(
            "insert into Results(UserId, TrackId, CarId, TimeRemaining, Health, DestroyedCars) values(?,?,?,?,?,?)");
        // SQLite numbers its parameters from 1, and the values in the loop must keep the order of
        // the column list above.
        int index = 1;
        for (int32_t v : {userId, trackId, carId, timeRemaining, health, destroyedCars}) row.bind(index++, v);
        row.exec();
        db_.DropCommand();
        transaction.commit();
        return newBalance;
    });
}

std::vector<Results> DBManager::ObtenerRanking(int32_t trackId)
{
    auto list = Run([&] {
        std::vector<Results> results;
        // Left joins keep a result whose track or car is no longer in its table; the missing name
        // is read as an empty string.
        auto& command = NewCommand(
            "select r.Id, r.UserId, r.TrackId, r.CarId, r.TimeRemaining, r.Health, r.DestroyedCars, t.Name, c.Name "
            "from Results r left join Tracks t on r.TrackId = t.Id left join Cars c on r.CarId = c.Id "
            "where r.TrackId =" +
            std::to_string(trackId));
        readData = &command;
        while (command.executeStep()) {
            const int32_t id = command.getColumn(0).getInt();
            std::string trackName = Text(command.getColumn(7));
            std::string carName = Text(command.getColumn(8));
            Log::Info("read 0 " + std::to_string(id));
            Log::Info("read 7 " + trackName);
            Log::Info("read 8 " + carName);
            results.emplace_back(id, command.getColumn(1).getInt(), command.getColumn(2).getInt(),
                                 command.getColumn(3).getInt(), command.getColumn(4).getInt(),
                                 command.getColumn(5).getInt(), command.getColumn(6).getInt(), std::move(trackName),
                                 std::move(carName));
        }
        readData = nullptr;
        return results;
    });
    // Sorted after the connection has closed, so the lock isn't held for it. Results that compare
    // equal keep the order in which the query returned them.
    std::stable_sort(list.begin(), list.end(), [](const Results& a, const Results& b) { return a.CompareTo(b) < 0; });
    return list;
}

std::vector<int32_t> DBManager::GetTracksIdResults()
{
    return Run([&] {
        std::vector<int32_t> ids;
        auto& command = NewCommand("SELECT DISTINCT TrackId FROM results;");
        readData = &command;
        while (command.executeStep()) ids.push_back(command.getColumn(0).getInt());
        readData = nullptr;
        return ids;
    });
}

// Works in three steps: reads the track ids, picks the surplus results of each track, then deletes
// them together. Ids come from the tracks table, so results of a track without a row there are
// left alone.
void DBManager::BorrarPuntosExtra()
{
    const auto trackIds = Run([&] {
        std::vector<int32_t> ids;
        auto& command = NewCommand("SELECT Id FROM Tracks");
        readData = &command;
        while (command.executeStep()) ids.push_back(command.getColumn(0).getInt());
        readData = nullptr;
        return ids;
    });
    // A negative limit counts as 0, which removes every result of the listed tracks.
    const size_t keep = static_cast<size_t>(std::max(rankingLimit, 0));
    std::vector<int32_t> extra;
    for (int32_t trackId : trackIds) {
        // Runs as an operation of its own, which is why the ids were gathered and their connection
        // closed beforehand.
        auto list = ObtenerRanking(trackId);
        // Least time first; among equal times the older result stays first.
        std::stable_sort(list.begin(), list.end(),
                         [](const Results& a, const Results& b) { return a.TimeRemaining < b.TimeRemaining; });
        // With 103 results and a limit of 100, positions 0 to 2 go, the ones with the least time
        // remaining. Adding to i, rather than subtracting from the unsigned size, keeps a list of
        // 40 from wrapping round to a huge count.
        for (size_t i = 0; i + keep < list.size(); ++i) extra.push_back(list[i].Id);
    }
    // The usual start with nothing to trim takes no write lock.
    if (extra.empty()) return;
    // One transaction: one commit, and one flush to the disk, for the whole trim
    // rather than one per row. Cut short, it is all undone and done again next start.
    Run([&] {
        SQLite::Transaction transaction(db_.database(), SQLite::TransactionBehavior::IMMEDIATE);
        for (int32_t id : extra) NewCommand("delete from results where Id = " + Quoted(id)).exec();
        db_.DropCommand();
        transaction.commit();
    });
}

void DBManager::InsertarPuntos(const std::string& n, int32_t s)
{
    Run([&] {
        auto& command = NewCommand("insert into Ranking(Name, Score) values(?, ?)");
        // Bound rather than joined into the SQL, so quotes in a name are stored as plain
        // characters.
        command.bind(1, n);
        command.bind(2, s);
        command.exec();
    });
}

// Deletes by PlayerId, not by name or score; an id without a row changes nothing.
void DBManager::BorrarPuntos(int32_t id)
{
    Run([&] { NewCommand("delete from Ranking where PlayerId = " + Quoted(id)).exec(); });
}

}  // namespace wl
