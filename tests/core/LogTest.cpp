// The debug log file stays bounded: it rotates at its size and keeps a few old ones.
#include "platform/core/Log.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace wl;

TEST(DebugLog, TheFileRotatesAndKeepsAFewOldOnes)
{
    test::TempDir dir;
    Log::Options options;
    options.file = dir / "wreckline.log";
    options.toStderr = false;
    options.maxFileBytes = 10 * 1024;
    options.keptFiles = 2;
    Log::Init(options);
    const std::string line(100, 'x');
    for (int i = 0; i < 2000; ++i) Log::Info(line + " " + std::to_string(i));  // ~250 KB written
    Log::Shutdown();
    Log::Init({});  // back to stderr alone for the other tests

    uintmax_t total = 0;
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        ++files;
        total += e.file_size();
        EXPECT_LE(e.file_size(), options.maxFileBytes) << e.path();
    }
    EXPECT_EQ(files, 3);  // wreckline.log, wreckline.1.log, wreckline.2.log
    EXPECT_TRUE(std::filesystem::exists(dir / "wreckline.1.log"));
    EXPECT_LE(total, (options.keptFiles + 1) * options.maxFileBytes);
}

namespace {
std::vector<std::string> FileLines(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(line.find("] [") + 2));
    return lines;  // each as "[level] text"
}
}  // namespace

TEST(DebugLog, HeldLinesReachTheFileTogetherInTheirOrderAndAWarningTakesThemAtOnce)
{
    test::TempDir dir;
    Log::Options options;
    options.file = dir / "wreckline.log";
    options.toStderr = false;
    options.flushEachLine = false;  // as headless runs write
    Log::Init(options);
    LogCapture capture;
    {
        // Two threads hold their lines while they log side by side.
        auto race = [](const std::string& who) {
            const Log::HoldLines hold;
            for (int i = 0; i < 2000; ++i) Log::Info(who + " " + std::to_string(i));  // a few blocks each
        };
        std::thread a(race, "a"), b(race, "b");
        a.join();
        b.join();
    }
    {
        const Log::HoldLines hold;
        Log::Info("before the warning");
        EXPECT_NE(FileLines(options.file).back(), "[info] before the warning");  // held
        Log::Warning("a warning");
        EXPECT_EQ(FileLines(options.file).back(), "[warning] a warning");  // out at once, after the line before it
        EXPECT_EQ(FileLines(options.file).end()[-2], "[info] before the warning");
        Log::Info("held again");
    }
    Log::Shutdown();
    Log::Init({});

    const auto lines = FileLines(options.file);
    ASSERT_EQ(lines.size(), 4003u);
    EXPECT_EQ(lines.back(), "[info] held again");
    // Each thread's lines in its own order, in runs of whole blocks, never a line torn.
    std::map<std::string, int> next;
    int runs = 0;
    std::string last;
    for (size_t i = 0; i < 4000; ++i) {
        const std::string who = lines[i].substr(7, 1);
        ASSERT_EQ(lines[i], "[info] " + who + " " + std::to_string(next[who]++)) << i;
        runs += who != last;
        last = who;
    }
    EXPECT_LE(runs, 30);  // ~64 KiB blocks of ~40-byte lines: a handful of runs, not thousands
    EXPECT_EQ(capture.Count("a 1999"), 1);  // captures get every line as it comes
}
