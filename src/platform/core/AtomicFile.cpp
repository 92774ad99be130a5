/*
 * Replaces files by way of a temporary neighbour, clears neighbours left by interrupted writes,
 * finds free names for files set aside, and reads whole files. WriteFileAtomically and
 * RemoveStaleTempFiles depend on the same naming rule, the target's name plus ".tmp" and digits,
 * so a change to one needs the same change in the other.
 */
#include "platform/core/AtomicFile.h"

#include "platform/core/DataSync.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

namespace wl {

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error,
                         FlushToDisk flush)
{
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return fail("can't create folder " + path.parent_path().string() + ": " + ec.message());

    std::random_device rd;
    std::filesystem::path tmp = path;
    // Staying in the target's folder keeps both names on one file system, which rename needs.
    // "a.txt" becomes, say, "a.txt.tmp4711".
    tmp += ".tmp" + std::to_string(rd() % 1000000);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("can't create " + tmp.string() + ": " + std::strerror(errno));
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved first, because close and unlink may overwrite errno.
            std::string why = std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return fail("can't write " + tmp.string() + ": " + why);
        }
        // write may take only part of the data: with 10 bytes left and n = 4, the next round
        // starts 4 bytes on with 6 left.
        p += n;
        left -= static_cast<size_t>(n);
    }
    // Comes before the rename because a write error may surface only here, while the old file is
    // still in place.
    if ((flush == FlushToDisk::Now && ::fsync(fd) != 0) || ::close(fd) != 0) {
        std::string why = std::strerror(errno);
        ::unlink(tmp.c_str());
        return fail("can't flush " + tmp.string() + ": " + why);
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::string why = std::strerror(errno);
        ::unlink(tmp.c_str());
        return fail("can't rename " + tmp.string() + " to " + path.string() + ": " + why);
    }
    DataSync::Changed();
    return true;
}

int RemoveStaleTempFiles(const std::filesystem::path& path, std::chrono::seconds age)
{
    namespace fs = std::filesystem;
    const std::string prefix = path.filename().string() + ".tmp";
    // A bare file name has an empty parent path, which can't be opened as a folder.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::error_code ec;
    const auto cutoff = fs::file_time_type::clock::now() - age;
    int removed = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // For "a.txt", the name "a.txt.tmp42" passes; "a.txt.tmp" has no digits after the prefix,
        // and "a.txt.tmp4x" fails the digit test that follows.
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (name.find_first_not_of("0123456789", prefix.size()) != std::string::npos) continue;
        // Kept apart from ec, so that a file that vanishes during the scan is skipped and doesn't
        // end the loop.
        std::error_code fileError;
        if (!it->is_regular_file(fileError) || it->last_write_time(fileError) > cutoff || fileError) continue;
        if (fs::remove(it->path(), fileError)) ++removed;
    }
    return removed;
}

std::filesystem::path AsideName(const std::filesystem::path& path, const std::string& what)
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = path.string() + "." + what + "-" + stamp;
    std::filesystem::path name = base;
    std::error_code ec;
    // symlink_status doesn't follow links, so a link to a missing file also counts as taken. The
    // second name tried ends in "-2", the third in "-3".
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(name, ec)); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    // An empty file sets the fail bit on ss, not on in, so it still reads as an empty string with
    // a true result.
    ss << in.rdbuf();
    if (in.bad()) return false;
    out = ss.str();
    return true;
}

}  // namespace wl
