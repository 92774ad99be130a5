#include "platform/core/Log.h"

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace wl {

struct LogCapture::Sink : spdlog::sinks::base_sink<std::mutex> {
    std::vector<std::string> lines;
    void sink_it_(const spdlog::details::log_msg& msg) override
    {
        lines.emplace_back(msg.payload.data(), msg.payload.size());
    }
    void flush_() override {}
    std::vector<std::string> Snapshot()
    {
        std::lock_guard lock(mutex_);
        return lines;
    }
    void ClearLines()
    {
        std::lock_guard lock(mutex_);
        lines.clear();
    }
};

namespace {

constexpr const char* kFilePattern = "[%Y-%m-%d %H:%M:%S.%e] [%l] %v";
constexpr size_t kMostHeldBytes = 64 * 1024;  // a block of held lines

// This thread's side of the log file: its own formatter (formatting needs no lock)
// and the lines it holds back while a HoldLines lives, already in the file's form.
struct ThreadLines {
    int holding = 0;
    std::string held;
    spdlog::pattern_formatter formatter{kFilePattern};
};
thread_local ThreadLines t_lines;

// The log file: lines formatted on the calling thread, written through a rotating
// file that adds nothing to them; a thread holding its lines writes them in blocks.
class FileSink final : public spdlog::sinks::sink {
public:
    FileSink(const std::filesystem::path& file, size_t maxBytes, size_t keptFiles)
        : file_(std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file.string(), maxBytes, keptFiles, false)),
          blockBytes_(std::max<size_t>(1, std::min(kMostHeldBytes, maxBytes / 2)))  // a block never fills a file
    {
        file_->set_pattern("%v");
    }

    void log(const spdlog::details::log_msg& msg) override
    {
        spdlog::memory_buf_t line;
        t_lines.formatter.format(msg, line);
        if (t_lines.holding > 0) {
            t_lines.held.append(line.data(), line.size());
            if (t_lines.held.size() >= blockBytes_) WriteHeld();
            return;
        }
        Write(msg, std::string_view(line.data(), line.size()));
    }

    // Writes the calling thread's held lines.
    void WriteHeld()
    {
        if (t_lines.held.empty()) return;
        Write(spdlog::details::log_msg("", spdlog::level::info, ""), t_lines.held);
        t_lines.held.clear();
    }

    void flush() override
    {
        WriteHeld();
        file_->flush();
    }
    // The file's form is fixed (kFilePattern).
    void set_pattern(const std::string&) override {}
    void set_formatter(std::unique_ptr<spdlog::formatter>) override {}

private:
    // Formatted lines, each ending in a line break, written as they are (the file's
    // own pattern puts the last break back).
    void Write(const spdlog::details::log_msg& msg, std::string_view lines)
    {
        if (!lines.empty() && lines.back() == '\n') lines.remove_suffix(1);
        spdlog::details::log_msg raw(msg.time, msg.source, msg.logger_name, msg.level, lines);
        file_->log(raw);
    }

    std::shared_ptr<spdlog::sinks::rotating_file_sink_mt> file_;
    size_t blockBytes_;
};

std::shared_ptr<spdlog::logger>& Logger()
{
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = std::make_shared<spdlog::logger>("wreckline", std::make_shared<spdlog::sinks::stderr_sink_mt>());
        l->set_pattern("%v");
        l->set_level(spdlog::level::trace);
        return l;
    }();
    return logger;
}

}  // namespace

void Log::Init(const Options& options)
{
    auto& logger = Logger();
    std::vector<spdlog::sink_ptr> keep;
    for (auto& s : logger->sinks())
        if (std::dynamic_pointer_cast<LogCapture::Sink>(s)) keep.push_back(s);
    logger->sinks().clear();
    if (options.toStderr) {
        auto err = std::make_shared<spdlog::sinks::stderr_sink_mt>();
        err->set_pattern("%v");
        err->set_level(options.verboseStderr ? spdlog::level::trace : spdlog::level::warn);
        logger->sinks().push_back(err);
    }
    if (!options.file.empty()) {
        try {
            if (options.file.has_parent_path()) std::filesystem::create_directories(options.file.parent_path());
            // Bounded: the file rotates to .1 .. .N when it reaches its size; the oldest goes.
            logger->sinks().push_back(std::make_shared<FileSink>(options.file, options.maxFileBytes, options.keptFiles));
        } catch (const std::exception& e) {
            // Without a file, warnings and errors still reach the user.
            auto err = std::make_shared<spdlog::sinks::stderr_sink_mt>();
            err->set_pattern("%v");
            err->set_level(options.verboseStderr ? spdlog::level::trace : spdlog::level::warn);
            if (!options.toStderr) logger->sinks().push_back(err);
            logger->error("Cannot open the log file {}: {}", options.file.string(), e.what());
        }
    }
    for (auto& s : keep) logger->sinks().push_back(s);
    logger->flush_on(options.flushEachLine ? spdlog::level::trace : spdlog::level::warn);
}

void Log::Shutdown() { Logger()->flush(); }

void Log::Info(std::string_view line) { Logger()->info(line); }
void Log::Warning(std::string_view line) { Logger()->warn(line); }
void Log::Error(std::string_view line) { Logger()->error(line); }

Log::HoldLines::HoldLines() { ++t_lines.holding; }

Log::HoldLines::~HoldLines()
{
    if (--t_lines.holding > 0) return;
    for (auto& s : Logger()->sinks())
        if (auto file = std::dynamic_pointer_cast<FileSink>(s)) file->WriteHeld();
    t_lines.held.clear();  // no file to write them to
}

LogCapture::LogCapture() : sink_(std::make_shared<Sink>())
{
    Logger()->sinks().push_back(sink_);
}

LogCapture::~LogCapture()
{
    auto& sinks = Logger()->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
}

std::vector<std::string> LogCapture::lines() const
{
    return sink_->Snapshot();
}

bool LogCapture::Contains(std::string_view text) const
{
    for (const auto& l : lines())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(std::string_view exactLine) const
{
    int n = 0;
    for (const auto& l : lines()) n += (l == exactLine);
    return n;
}

void LogCapture::Clear()
{
    sink_->ClearLines();
}

}  // namespace wl
