#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wl {

// One row of the legacy score table: a typed name, its score and when it was stored.
class Ranking {
public:
    using DateTime = std::chrono::system_clock::time_point;

    Ranking(int32_t id, std::string name, int32_t score, DateTime date)
        : Id(id), Name(std::move(name)), Score(score), Date(date)
    {
    }

    // Best first: -1 when this score sorts before other (higher, or the same and
    // stored earlier), 1 when after, 0 for the same place.
    int CompareTo(const Ranking& other) const;

    // Reads the table's ISO 8601 text ("2024-05-01 18:30:05.250", 'T' or space
    // between date and time, fraction optional) as UTC; nothing when malformed.
    static std::optional<DateTime> ParseDate(std::string_view text);

    int32_t Id;  // PlayerId
    std::string Name;
    int32_t Score;
    DateTime Date;
};

}  // namespace wl
