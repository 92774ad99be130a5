/*
 * Ties a database file to one connection and one statement. Open places the file and connects,
 * NewCommand replaces the statement, and Close releases both. Attempt runs the caller's open, body
 * and close as one unit that RetryWhileBusy can repeat.
 */
#include "data/DatabaseConnection.h"

#include "data/BusyRetry.h"

#include "platform/core/AssetReader.h"
#include "platform/core/Component.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <stdexcept>

namespace wl {

DatabaseConnection::DatabaseConnection(std::string fileName, DatabaseFormat format, DatabaseFile::Placement placement)
    : file_(std::move(fileName), std::move(format), placement)
{
}

DatabaseConnection::~DatabaseConnection() = default;

const std::string& DatabaseConnection::Open(Component* copier)
{
    route_ = file_.Route();
    if (file_.NeedsCopy(route_)) {
        if (copier && copier->isActiveAndEnabled())
            copier->StartCoroutine(CopyFromPackage());
        else
            file_.StartCopy(route_);
    }
    // The first use waits here until a copy under way has landed.
    file_.EnsurePlaced(route_);
    connection_ = file_.Open(route_);
    return route_;
}

void DatabaseConnection::Close()
{
    // The statement was prepared on the connection, so it has to go first.
    command_.reset();
    connection_.reset();
}

Routine DatabaseConnection::CopyFromPackage()
{
    // The lambda below shares ownership of the request, keeping it alive while the routine is
    // suspended.
    auto request = file_.StartCopy(file_.Route());
    // A named awaiter: GCC 12 destroys a temporary one holding a std::function twice.
    WaitUntil transferred{[request] { return request->isDone(); }};
    co_await transferred;
    file_.FinishCopy(*request);
}

SQLite::Database& DatabaseConnection::database()
{
    if (!connection_) throw std::logic_error("no open connection to " + fileName());
    return *connection_;
}

SQLite::Statement& DatabaseConnection::NewCommand(const std::string& text)
{
    // Ends the old statement before the new one is prepared; references to it are invalid from
    // here on.
    command_.reset();
    command_ = std::make_unique<SQLite::Statement>(database(), text);
    return *command_;
}

void DatabaseConnection::DropCommand() { command_.reset(); }

void DatabaseConnection::Attempt(const std::function<void()>& open, const std::function<void()>& close,
                                 const std::function<void()>& body)
{
    // Closes when the attempt ends, whichever way.
    struct Closing {
        const std::function<void()>& close;
        ~Closing() { close(); }
    };
    try {
        RetryWhileBusy("", [&] {
            // Stands before open() so that a failed opening is closed too.
            Closing closing{close};
            open();
            body();
        });
    } catch (const SQLite::Exception& e) {
        // The connection is closed by now; say which file failed.
        const std::string what = e.what();
        // Leaves the error unchanged when no route is known or the message already names it.
        if (route_.empty() || what.find(route_) != std::string::npos) throw;
        throw SQLite::Exception(fileName() + " (" + route_ + "): " + what, e.getErrorCode());
    }
}

}  // namespace wl
