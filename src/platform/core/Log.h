#pragma once
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace wl {

// The debug log: plain lines to a log file, and to stderr. The file always gets
// every line; after Init, stderr gets warnings and errors unless it is verbose.
// Before Init every line goes to stderr only.
class Log {
public:
    struct Options {
        std::filesystem::path file;  // empty: no file
        bool toStderr = true;
        bool verboseStderr = false;  // every line to stderr, not just warnings and errors
        // Each line reaches the file at once (a crash keeps everything before it); off,
        // lines are written in blocks and warnings, errors and Shutdown flush them
        // (batches of races, where thousands of lines a second would queue on the file).
        bool flushEachLine = true;
        // The file rotates (file.1.log, file.2.log, ...) when it reaches maxFileBytes,
        // keeping keptFiles old ones: at most (keptFiles + 1) × maxFileBytes on disk.
        size_t maxFileBytes = 2 * 1024 * 1024;
        size_t keptFiles = 3;
    };
    static void Init(const Options& options);
    static void Shutdown();

    // Closes the log when it goes out of scope, whatever the exit path.
    class ShutdownOnExit {
    public:
        ShutdownOnExit() = default;
        ~ShutdownOnExit() { Shutdown(); }
        ShutdownOnExit(const ShutdownOnExit&) = delete;
        ShutdownOnExit& operator=(const ShutdownOnExit&) = delete;
    };

    static void Info(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);

    // While it lives, the file's lines from this thread are held back and written
    // together: when it ends, when they reach a block's size, and at a warning or an
    // error (which still go out at once, after the lines before them). The races of
    // a batch each log thousands of lines a second; in blocks they don't queue on the
    // file's lock, and each race's lines stay together in the file. stderr and the
    // captures get every line at once as before.
    class HoldLines {
    public:
        HoldLines();
        ~HoldLines();
        HoldLines(const HoldLines&) = delete;
        HoldLines& operator=(const HoldLines&) = delete;
    };
};

// Collects every log line written while it lives (tests read them back).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    bool Contains(std::string_view text) const;  // some line contains text
    int Count(std::string_view exactLine) const;
    void Clear();

    struct Sink;
private:
    std::shared_ptr<Sink> sink_;
};

}  // namespace wl
