#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace wl {

// The stored-settings store: 32-bit integers by text key, one per engine context. Every read
// of a missing key gives the default (0). The store lives in one JSON file in the
// data folder and is rewritten atomically (temp file, then rename) on each change.
// A corrupt or unreadable file is reported in the debug log and read as empty.
class Settings {
public:
    static constexpr const char* kFileName = "settings.json";

    // Binds the store to a file and loads it. Until then it lives in memory only.
    static void Open(const std::filesystem::path& file);
    static void Reload();
    static const std::filesystem::path& file();

    static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
    static void SetInt(const std::string& key, int32_t value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
};

}  // namespace wl
