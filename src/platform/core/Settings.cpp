#include "platform/core/Settings.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <sstream>

namespace wl {

namespace {
struct Store {
    std::filesystem::path file;
    std::map<std::string, int32_t> values;
};
Store& S()
{
    static Store s;
    return s;
}

void Load()
{
    auto& s = S();
    s.values.clear();
    if (s.file.empty()) return;
    std::error_code ec;
    if (!std::filesystem::exists(s.file, ec)) return;
    std::ifstream in(s.file, std::ios::binary);
    if (!in) {
        Log::Error("Stored settings file " + s.file.string() + " can't be read; starting with empty settings");
        return;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    try {
        auto j = nlohmann::json::parse(buffer.str());
        if (!j.is_object()) throw std::runtime_error("not a JSON object");
        for (auto& [key, value] : j.items()) {
            if (!value.is_number_integer()) throw std::runtime_error("value of '" + key + "' is not an integer");
            int64_t v = value.get<int64_t>();
            if (v < INT32_MIN || v > INT32_MAX) throw std::runtime_error("value of '" + key + "' is out of range");
            s.values[key] = static_cast<int32_t>(v);
        }
    } catch (const std::exception& e) {
        s.values.clear();
        Log::Error("Stored settings file " + s.file.string() + " is corrupt (" + e.what() +
                   "); starting with empty settings");
    }
}

void Save()
{
    auto& s = S();
    if (s.file.empty()) return;
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : s.values) j[k] = v;
    std::string error;
    if (!WriteFileAtomically(s.file, j.dump(2) + "\n", &error))
        Log::Error("Stored settings couldn't be written to " + s.file.string() + ": " + error);
}
}  // namespace

void Settings::Open(const std::filesystem::path& file)
{
    S().file = file;
    Load();
}

void Settings::Reload() { Load(); }

void Settings::CloseForTesting()
{
    S().file.clear();
    S().values.clear();
}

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
    if (S().values.erase(key)) Save();
}

void Settings::DeleteAll()
{
    S().values.clear();
    Save();
}

}  // namespace wl
