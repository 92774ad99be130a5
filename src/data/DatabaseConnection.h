#pragma once
#include "data/DatabaseFile.h"
#include "platform/core/Routine.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace SQLite {
class Database;
class Statement;
}  // namespace SQLite

namespace wl {

class Component;

// A data store's connection to its database file: opening it (the file placed
// first, its Android copy started when it is missing), the statement in use,
// closing both, and whole operations between an opening and a closing. The game
// database (DBManager), the legacy score database (RankingManager) and the SQL
// console (ComandosSQL) each hold one.
class DatabaseConnection {
public:
    DatabaseConnection(std::string fileName, DatabaseFormat format,
                       DatabaseFile::Placement placement = DatabaseFile::Placement::ByPlatform);
    ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;

    // Works out the file's route, starts the Android copy when the file is missing
    // there (as a routine of `copier` while that is active, else at once), waits
    // until the file is in place and connects. Returns the route.
    const std::string& Open(Component* copier);
    // Where the file is on the running platform (what the next Open works out).
    std::string Route() const { return file_.Route(); }
    // Releases the statement, then the connection.
    void Close();
    // The Android copy: requests the packaged file, waits for the request and
    // writes what it brought into place (or logs why it brought nothing).
    Routine CopyFromPackage();

    bool isOpen() const { return connection_ != nullptr; }
    // The open connection; throws std::logic_error when there is none.
    SQLite::Database& database();
    // A new statement on the open connection, replacing the last one.
    SQLite::Statement& NewCommand(const std::string& text);
    SQLite::Statement* command() const { return command_.get(); }
    void DropCommand();

    const std::string& fileName() const { return file_.fileName(); }
    const std::string& route() const { return route_; }  // of the last opening

    // One whole operation: `open` (the store's own opening, which calls Open), the
    // body, then `close`, also when the body fails. It runs again while another
    // process holds the lock (a failed attempt has rolled back, so nothing is
    // written twice); an SQLite error leaves with the file's name and route in it.
    // Returns what the body returns.
    template <class Body>
    auto Operation(const std::function<void()>& open, const std::function<void()>& close, Body&& body)
    {
        using Result = std::invoke_result_t<Body&>;
        if constexpr (std::is_void_v<Result>) {
            Attempt(open, close, body);
        } else {
            std::optional<Result> result;
            Attempt(open, close, [&] { result.emplace(body()); });
            return std::move(*result);
        }
    }

private:
    void Attempt(const std::function<void()>& open, const std::function<void()>& close,
                 const std::function<void()>& body);

    DatabaseFile file_;
    std::string route_;
    std::unique_ptr<SQLite::Database> connection_;
    std::unique_ptr<SQLite::Statement> command_;
};

}  // namespace wl
