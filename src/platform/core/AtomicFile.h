#pragma once
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace wl {

// Whether a write waits until its bytes are on the disk. Later: for a file whose
// loss in a crash costs nothing (a copy that is made again when missing or damaged).
enum class FlushToDisk { Now, Later };

// Writes bytes to a temporary file beside `path`, flushes it (unless Later) and
// renames it over `path`, so readers see either the old file or the whole new one.
// Returns false (with a reason in *error) and leaves `path` untouched on failure.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr,
                         FlushToDisk flush = FlushToDisk::Now);

// Removes the temporary files that writes of `path` left behind when they were
// interrupted (the process killed between creating and renaming them), once they
// are older than `age`: a younger one may be another process's write under way.
// Returns how many were removed.
int RemoveStaleTempFiles(const std::filesystem::path& path, std::chrono::seconds age = std::chrono::seconds(60));

// A name beside `path` to keep it aside under: "<path>.<what>-YYYYMMDD-HHMMSS"
// (UTC), with a counter when that name is taken.
std::filesystem::path AsideName(const std::filesystem::path& path, const std::string& what);

// Reads a whole file; false when it can't be opened or read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& out);

}  // namespace wl
