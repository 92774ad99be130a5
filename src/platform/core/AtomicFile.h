#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace wl {

// Writes bytes to a temporary file beside `path`, flushes it and renames it over
// `path`, so readers see either the old file or the whole new one. Returns false
// (with a reason in *error) and leaves `path` untouched on failure.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

// Reads a whole file; false when it can't be opened or read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& out);

}  // namespace wl
