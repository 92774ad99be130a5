#include "data/DataNotices.h"

namespace wl {

namespace {
std::vector<std::string>& Notices()
{
    static std::vector<std::string> notices;
    return notices;
}
}  // namespace

void DataNotices::Add(std::string notice) { Notices().push_back(std::move(notice)); }

const std::vector<std::string>& DataNotices::All() { return Notices(); }

void DataNotices::Clear() { Notices().clear(); }

}  // namespace wl
