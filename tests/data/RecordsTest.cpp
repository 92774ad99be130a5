/*
 * Checks the ordering, date parsing, constructor argument order and settings key text of small
 * value types, with no database or scene involved. Two helpers build records that differ just in
 * the fields under test, so each comparison isolates one rule. CompareTo is held to exactly -1, 0
 * or 1, where a negative result places the left record earlier in the list. The cases share no
 * state and can run in any order.
 */
#include "data/Ranking.h"
#include "data/Results.h"
#include "data/SettingsKeys.h"
#include "data/Track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace wl {
namespace {

Results Result(int id, int timeRemaining) { return Results(id, 1, 1, 1, timeRemaining, 50, 0, "T", "C"); }

Ranking Score(int id, int score, int secondsAfterEpoch)
{
    return Ranking(id, "p", score, Ranking::DateTime{} + std::chrono::seconds(secondsAfterEpoch));
}

TEST(ResultsOrder, MoreTimeFirstThenOlderFirst)
{
    EXPECT_EQ(Result(1, 45).CompareTo(Result(2, 30)), -1);
    EXPECT_EQ(Result(1, 30).CompareTo(Result(2, 45)), 1);
    // On equal time the lower id wins, so 5 is listed ahead of 9.
    EXPECT_EQ(Result(5, 30).CompareTo(Result(9, 30)), -1);
    EXPECT_EQ(Result(9, 30).CompareTo(Result(5, 30)), 1);
    EXPECT_EQ(Result(5, 30).CompareTo(Result(5, 30)), 0);

    std::vector<Results> list{Result(5, 30), Result(7, 45), Result(9, 30)};
    // A result below zero serves as the strict less-than that std::sort requires. Times 30, 45, 30
    // with ids 5, 7, 9 therefore sort to 7, 5, 9.
    std::sort(list.begin(), list.end(), [](const Results& a, const Results& b) { return a.CompareTo(b) < 0; });
    EXPECT_EQ(list[0].Id, 7);
    EXPECT_EQ(list[1].Id, 5);
    EXPECT_EQ(list[2].Id, 9);
}

TEST(RankingOrder, HigherScoreFirstThenEarlierFirst)
{
    EXPECT_EQ(Score(1, 1200, 0).CompareTo(Score(2, 800, 0)), -1);
    EXPECT_EQ(Score(1, 800, 0).CompareTo(Score(2, 1200, 0)), 1);
    EXPECT_EQ(Score(1, 800, 10).CompareTo(Score(2, 800, 20)), -1);
    EXPECT_EQ(Score(2, 800, 20).CompareTo(Score(1, 800, 10)), 1);
    // The ids differ, yet the result is 0: id is no tie-breaker here, unlike in Results.
    EXPECT_EQ(Score(1, 800, 10).CompareTo(Score(2, 800, 10)), 0);
}

TEST(RankingDate, ReadsTheTablesIsoText)
{
    using namespace std::chrono;
    auto d = Ranking::ParseDate("2024-05-01 18:30:05.250");
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, sys_days{2024y / May / 1} + hours{18} + minutes{30} + seconds{5} + milliseconds{250});
    // A T or a space may separate date and time. A missing fraction counts as zero and a missing
    // time as midnight.
    EXPECT_EQ(Ranking::ParseDate("2024-05-01T18:30:05"), sys_days{2024y / May / 1} + hours{18} + minutes{30} + seconds{5});
    EXPECT_EQ(Ranking::ParseDate("2024-05-01"), sys_days{2024y / May / 1});
    // February 30 has a day number below 32, so it is refused only if the length of the month is
    // checked too.
    for (const char* bad : {"", "yesterday", "2024-13-01 00:00:00", "2024-02-30 10:00:00", "2024-05-01 25:00:00"})
        EXPECT_FALSE(Ranking::ParseDate(bad)) << bad;
}

TEST(Track, OwnershipComesBeforeThePrice)
{
    Track t(3, "Neon Overpass", true, 20000);
    EXPECT_TRUE(t.Bought);
    EXPECT_EQ(t.Cost, 20000);
}

TEST(SettingsKeys, PerCarKeysAreTheNumberThenTheSuffix)
{
    EXPECT_STREQ(SettingsKeys::CarSelected, "CarSelected");
    EXPECT_EQ(SettingsKeys::BodyKit(3), "3_BodyKit");
    EXPECT_EQ(SettingsKeys::Spoiler(0), "0_Spoiler");
    EXPECT_EQ(SettingsKeys::Wheels(12), "12_Wheels");
    EXPECT_EQ(SettingsKeys::BodyPaint(1), "1_BodyPaint");
    EXPECT_EQ(SettingsKeys::NeonColor(1), "1_NeonColor");
    EXPECT_EQ(SettingsKeys::PerformanceStage(5), "5_PerformanceStage");
    // Car 1 and car 11 never collide.
    EXPECT_NE(SettingsKeys::BodyKit(1), SettingsKeys::BodyKit(11));
    EXPECT_EQ(SettingsKeys::BodyKit(11), "11_BodyKit");
}

}  // namespace
}  // namespace wl
