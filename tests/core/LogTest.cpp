// The debug log file stays bounded: it rotates at its size and keeps a few old ones.
#include "platform/core/Log.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
