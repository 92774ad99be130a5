#pragma once
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <chrono>
#include <string>
#include <thread>

namespace wl {

// Another process holds the database's lock (past the connection's busy timeout).
inline bool IsBusy(const SQLite::Exception& e)
{
    const int code = e.getErrorCode() & 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

inline constexpr const char* kLockedMessage = "database is locked by another process";

// Runs `operation` (a whole read or write, its transaction included) and runs it
// again, after a short pause, while another process keeps the database locked. A
// failed attempt has rolled back, so running it again writes nothing twice. After
// the last attempt the lock is reported as kLockedMessage, after `what: ` when
// `what` is not empty.
template <class F>
auto RetryWhileBusy(const std::string& what, F&& operation)
{
    constexpr int kAttempts = 2;  // each waits up to the connection's busy timeout
    for (int attempt = 1;; ++attempt) {
        try {
            return operation();
        } catch (const SQLite::Exception& e) {
            if (!IsBusy(e)) throw;
            if (attempt == kAttempts)
                throw SQLite::Exception((what.empty() ? "" : what + ": ") + kLockedMessage, e.getErrorCode());
            std::this_thread::sleep_for(std::chrono::milliseconds(50 * attempt));
        }
    }
}

}  // namespace wl
