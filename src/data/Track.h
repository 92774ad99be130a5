#pragma once
#include <cstdint>
#include <string>

namespace wl {

// One row of the track catalogue (table tracks). Ownership comes before the price,
// as in the table.
class Track {
public:
    Track(int32_t id, std::string name, bool bought, int32_t cost)
        : Id(id), Name(std::move(name)), Bought(bought), Cost(cost)
    {
    }

    int32_t Id;        // row id: drop-down position + 1
    std::string Name;  // display name
    bool Bought;       // owned (the table's integer is non-zero)
    int32_t Cost;      // price, credits
};

}  // namespace wl
