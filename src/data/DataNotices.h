#pragma once
#include <string>
#include <vector>

namespace wl {

// Things the data store had to do that the player must be told about (a damaged
// save moved aside and rebuilt). Process-wide; the garage shows them.
class DataNotices {
public:
    static void Add(std::string notice);
    static const std::vector<std::string>& All();
    static void Clear();
};

}  // namespace wl
