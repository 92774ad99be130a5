#pragma once
#include "platform/core/Math.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wl {

// One RGBA8 pixel.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Color32&) const = default;
};

// Colour from 0..1 floats (clamped).
Color32 ToColor32(Vec4 c);
Vec4 ToColor(Color32 c);

// An RGBA8 picture in memory, rows top to bottom (as in image files).
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, Color32 fill = {0, 0, 0, 255});

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    const std::vector<Color32>& pixels() const { return pixels_; }
    std::vector<Color32>& pixels() { return pixels_; }

    // (0, 0) is the top-left pixel. Out-of-range coordinates are clamped.
    Color32 At(int x, int y) const;
    void Set(int x, int y, Color32 c);
    void FlipVertically();
    // The next smaller mipmap level: half the size in each direction (at least 1
    // pixel), each pixel filtered bilinearly from this picture at its centre, as a
    // GPU's mipmap generation does (an even size averages 2x2 pixels).
    Bitmap HalfSize() const;

    // Loads PNG, JPEG, TGA or BMP. On failure returns nothing and fills error.
    static std::optional<Bitmap> Load(const std::filesystem::path& file, std::string* error = nullptr);
    static std::optional<Bitmap> LoadFromMemory(const uint8_t* data, size_t size, std::string* error = nullptr);
    // Writes a PNG; false (with error) when the file can't be written.
    bool WritePng(const std::filesystem::path& file, std::string* error = nullptr) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Color32> pixels_;
};

}  // namespace wl
