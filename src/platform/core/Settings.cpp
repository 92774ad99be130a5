/*
 * Keeps integer settings in a map and mirrors them to one JSON object on disk. Open binds the file
 * and loads it; reads are then answered from memory, while changes rewrite the whole file through
 * Save. A load that fails on an existing file sets keepAside, which tells the next Save to rename
 * that file before writing its own.
 */
#include "platform/core/Settings.h"

#include "platform/core/Engine.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <map>

namespace wl {

namespace {
struct Store {
    std::filesystem::path file;
    std::map<std::string, int32_t> values;
    bool keepAside = false;  // the file couldn't be read: move it aside before writing over it
};
Store& S()
{
    return Engine::Current().Get<Store>();
}

void Load()
{
    // Clearing first makes Reload drop whatever is in memory; with no file bound the store simply
    // ends up empty.
    auto& s = S();
    s.values.clear();
    s.keepAside = false;
    if (s.file.empty()) return;
    // Temp files of writes cut short by a killed process.
    if (int stale = RemoveStaleTempFiles(s.file))
        Log::Info("Removed " + std::to_string(stale) + " unfinished settings writes beside " + s.file.string());
    std::error_code ec;
    // A missing file is no error: the store starts empty and a later Save writes it.
    if (!std::filesystem::exists(s.file, ec)) return;
    std::string text;
    if (!ReadWholeFile(s.file, text)) {
        s.keepAside = true;
        Log::Error("Stored settings file " + s.file.string() + " can't be read; starting with empty settings");
        return;
    }
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
        // Valid JSON such as [1, 2] has no keys to read, so it takes the same path as a parse
        // error.
        if (!j.is_object()) throw std::runtime_error("not a JSON object");
    } catch (const std::exception& e) {
        s.keepAside = true;
        Log::Error("Stored settings file " + s.file.string() + " is corrupt (" + e.what() +
                   "); starting with empty settings");
        return;
    }
    // One bad value costs that key alone.
    for (auto& [key, value] : j.items()) {
        if (!value.is_number_integer()) {
            Log::Warning("Stored setting '" + key + "' is not an integer (" + value.dump() + "); it reads as unset");
            continue;
        }
        // Non-negative numbers are parsed as unsigned and must be compared as such:
        // 18446744073709551615 read as int64_t would become -1 and pass. 3000000000 is refused
        // here, while -5 takes the signed branch.
        const bool inRange = value.is_number_unsigned()
                                 ? value.get<uint64_t>() <= uint64_t(INT32_MAX)
                                 : value.get<int64_t>() >= INT32_MIN && value.get<int64_t>() <= INT32_MAX;
        if (!inRange) {
            Log::Warning("Stored setting '" + key + "' is out of range (" + value.dump() + "); it reads as unset");
            continue;
        }
        s.values[key] = static_cast<int32_t>(value.get<int64_t>());
    }
}

// Writes only what is in values, so a key that Load skipped is gone from the file after the next
// change.
void Save()
{
    auto& s = S();
    if (s.file.empty()) return;
    if (s.keepAside) {
        // The unreadable file is the player's: kept under another name, not overwritten.
        s.keepAside = false;
        const auto aside = AsideName(s.file, "unreadable");
        std::error_code ec;
        std::filesystem::rename(s.file, aside, ec);
        if (ec)
            Log::Error("Unreadable settings file " + s.file.string() + " couldn't be kept aside: " + ec.message());
        else
            Log::Warning("Unreadable settings file kept as " + aside.string());
    }
    // Starts as an explicit object because a default json value is null: an empty store would be
    // written as "null", which Load refuses.
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : s.values) j[k] = v;
    std::string error;
    if (!WriteFileAtomically(s.file, j.dump(2) + "\n", &error))
        Log::Error("Stored settings couldn't be written to " + s.file.string() + ": " + error);
}
}  // namespace

void Settings::Open(const std::filesystem::path& file)
{
    // The path must be set before Load reads it. Values set before Open are cleared, not merged
    // into the file.
    S().file = file;
    Load();
}

void Settings::Reload() { Load(); }

const std::filesystem::path& Settings::file() { return S().file; }

int32_t Settings::GetInt(const std::string& key, int32_t defaultValue)
{
    auto it = S().values.find(key);
    return it == S().values.end() ? defaultValue : it->second;
}

void Settings::SetInt(const std::string& key, int32_t value)
{
    S().values.insert_or_assign(key, value);
    Save();
}

bool Settings::HasKey(const std::string& key) { return S().values.count(key) > 0; }

void Settings::DeleteKey(const std::string& key)
{
    // erase returns 0 for an unknown key, which saves a pointless rewrite of the file.
    if (S().values.erase(key)) Save();
}

void Settings::DeleteAll()
{
    S().values.clear();
    Save();
}

}  // namespace wl
