#pragma once
#include <cstdint>
#include <string>

namespace wl {

// One row of the car catalogue (table cars).
class Car {
public:
    Car(int32_t id, std::string name, int32_t cost, int32_t bought)
        : Id(id), Name(std::move(name)), Cost(cost), Bought(bought)
    {
    }

    // Purchase states stored in Bought.
    static constexpr int32_t kOnSale = 0;
    static constexpr int32_t kOwned = 1;
    static constexpr int32_t kLocked = 2;

    int32_t Id;        // row id: position in the garage's car list + 1
    std::string Name;  // display name
    int32_t Cost;      // price, credits
    int32_t Bought;    // kOnSale, kOwned or kLocked
};

}  // namespace wl
