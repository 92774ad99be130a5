#pragma once
#include "data/Car.h"
#include "data/DatabaseConnection.h"
#include "data/Economy.h"
#include "data/Purchase.h"
#include "data/Results.h"
#include "data/Track.h"
#include "platform/core/Component.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace SQLite {
class Database;
class Statement;
}  // namespace SQLite

namespace wl {

// The game data store: credits, the car and track catalogues, race results and the
// game database's score table, all in GameDB.sqlite. It acts only when called; every
// operation opens its own connection and closes it before returning, also when it
// fails (SQLite errors then pass up with the file's path in the message).
class DBManager : public Component {
public:
    DBManager();
    ~DBManager() override;

    // Placement and connection.
    void OpenDB();
    void CloseDB();
    Routine CopyDBAndroid();
    void LoadDB();  // start-up: places the file, brings its tables up to date, then trims the results

    // Credits, cars and tracks.
    int32_t GetCredits();
    int32_t ChangeCredits(int32_t amount, bool sum);
    std::vector<Car> GetCars();
    std::optional<Car> GetCar(int32_t IdCar);
    void BuyCar(int32_t idCar);
    void UnlockCar(int32_t idCar);
    int32_t NumberOfTracksCompleted(int32_t carId);
    std::vector<Track> GetTracks();
    void BuyTrack(int32_t idTrack);
    int32_t GetCantTracks();

    // Start-up: a row for every one of `tracks` whose Id the tracks table lacks (a
    // track file added after the database was placed), as given (Id, name, owned,
    // price), in one transaction. Rows the table has keep all they hold. Returns the
    // rows added.
    int32_t AddMissingTracks(const std::vector<Track>& tracks);

    // Brings the stored prices of cars and tracks to the economy's, matched by name,
    // in one transaction; ownership, the balance and results stay as they are.
    // Rows the economy doesn't price keep their price (with a warning in the log).
    // Returns the number of rows whose price changed.
    int32_t UpdatePrices(const Economy& economy);

    // Purchases for the garage: re-check the balance against the stored price and,
    // in one transaction, take the price and mark the item owned.
    Purchase PurchaseCar(int32_t idCar);
    Purchase PurchaseTrack(int32_t idTrack);

    // Performance stages bought for a car (cars-table id): stages go 1, 2, 3 and are
    // bought in that order, so this is also the highest one owned (0: none).
    int32_t StagesBought(int32_t carId);
    // Buys stage `stage` of a car at `cost` credits in one transaction with the
    // payment: Locked while the stage before it isn't owned.
    Purchase PurchaseStage(int32_t carId, int32_t stage, int32_t cost);

    // Race results.
    // A finished race: adds the reward to the balance and stores the result row in
    // one transaction, so either both happen or neither. Returns the new balance.
    int32_t RecordRace(int32_t reward, int32_t userId, int32_t trackId, int32_t carId, int32_t timeRemaining,
                       int32_t health, int32_t destroyedCars);
    void CreateResults(int32_t userId, int32_t trackId, int32_t carId, int32_t timeRemaining, int32_t health,
                       int32_t destroyedCars);
    std::vector<Results> ObtenerRanking(int32_t trackId);
    std::vector<int32_t> GetTracksIdResults();
    void BorrarPuntosExtra();

    // The game database's score table.
    void InsertarPuntos(const std::string& n, int32_t s);
    void BorrarPuntos(int32_t id);

    // Whether a connection is open (only inside an operation).
    bool connectionOpen() const { return db_.isOpen(); }

    std::string routeDB;     // full path of the file, worked out at every opening
    std::string connection;  // "URI=file:" + routeDB
    std::string nameDB = "GameDB.sqlite";
    int32_t rankingLimit = 100;  // results kept per track by the start-up trim

private:
    // One data operation on its own connection (DatabaseConnection::Operation).
    template <class F> auto Run(F&& body);
    SQLite::Statement& NewCommand(const std::string& text);
    int32_t ReadInteger(const std::string& text);  // a one-value query, as one operation
    std::pair<int32_t, int32_t> ReadUser();         // inside an operation: the user's id and balance
    Purchase PurchaseItem(const char* table, int32_t id, int costColumn, int boughtColumn);
    void UpgradeTables();  // inside an operation: adds the tables older files lack

    SQLite::Statement* readData = nullptr;  // the statement whose rows are being read
    DatabaseConnection db_;                 // the operation's connection and statement
};

}  // namespace wl
