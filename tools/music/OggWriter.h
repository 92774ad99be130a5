#pragma once
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace wl::music {

struct Stereo {
    std::vector<float> left, right;  // -1..1
    size_t frames() const { return left.size(); }
};

// Encodes stereo samples as Ogg Vorbis (about 64 kbit/s) with the given comment tags.
// Throws std::runtime_error when the file can't be written.
void WriteOgg(const Stereo& sound, int rate, const std::vector<std::pair<std::string, std::string>>& tags,
              const std::filesystem::path& file);

}  // namespace wl::music
