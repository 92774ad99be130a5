/*
 * Orders score rows and turns the table's date text into the time point that breaks ties between
 * equal scores.
 */
#include "data/Ranking.h"

#include <cstdio>

namespace wl {

int Ranking::CompareTo(const Ranking& other) const
{
    if (Score < other.Score) return 1;
    if (Score > other.Score) return -1;
    if (other.Date > Date) return -1;
    if (other.Date < Date) return 1;
    return 0;
}

std::optional<Ranking::DateTime> Ranking::ParseDate(std::string_view text)
{
    using namespace std::chrono;
    std::string s(text);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    double sec = 0.0;
    char sep = 0;
    // The number of converted fields picks the case: "2024-05-01" gives 3 and means midnight, a
    // full date and time gives 7, and "2024-05-01 18:30" gives 6 and is refused.
    int n = std::sscanf(s.c_str(), "%4d-%2d-%2d%c%2d:%2d:%lf", &y, &mo, &d, &sep, &h, &mi, &sec);
    if (n == 3) {
        h = mi = 0;
        sec = 0.0;
    } else if (n != 7 || (sep != ' ' && sep != 'T')) {
        return std::nullopt;
    }
    year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // Seconds may reach 60.x, as in a leap second; the sum below carries them into the next
    // minute.
    if (!date.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || sec < 0.0 || sec >= 61.0) return std::nullopt;
    auto whole = sys_days{date} + hours{h} + minutes{mi};
    auto micros = microseconds{static_cast<int64_t>(sec * 1e6 + 0.5)};
    return time_point_cast<system_clock::duration>(whole + micros);
}

}  // namespace wl
