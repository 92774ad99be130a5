#include "platform/core/Log.h"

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
            auto file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
                options.file.string(), options.maxFileBytes, options.keptFiles, false);
            file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
            logger->sinks().push_back(file);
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
