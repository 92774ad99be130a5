/*
 * The notices live in a NoticeList obtained from the current Engine, and All returns a live
 * reference that later Add and Clear calls change.
 */
#include "data/DataNotices.h"

#include "platform/core/Engine.h"

namespace wl {

namespace {
struct NoticeList {
    std::vector<std::string> notices;
};
std::vector<std::string>& Notices() { return Engine::Current().Get<NoticeList>().notices; }
}  // namespace

void DataNotices::Add(std::string notice) { Notices().push_back(std::move(notice)); }

const std::vector<std::string>& DataNotices::All() { return Notices(); }

void DataNotices::Clear() { Notices().clear(); }

}  // namespace wl
