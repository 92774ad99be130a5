/*
 * Keeps RGBA8 pictures in one array, row after row, and converts them from and to image files.
 * Pixel (x, y) sits at y * width + x, which the accessors, the flip and the filter all rely on.
 * Both loaders have stb decode to four channels and hand the buffer to FromStb, which copies it
 * into a Bitmap and frees it, or turns a null buffer into an empty optional with a reason.
 */
#include "platform/render/Bitmap.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>

namespace wl {

Color32 ToColor32(Vec4 c)
{
    // Clamping first keeps the rounded value within a byte; 0.5 becomes 127.5 and rounds up to
    // 128.
    auto b = [](float v) { return static_cast<uint8_t>(std::lround(math::Clamp01(v) * 255.f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

Vec4 ToColor(Color32 c) { return Vec4(c.r, c.g, c.b, c.a) / 255.f; }

// Negative sizes become 0 and give an empty picture. The pixel count uses the clamped members,
// which works because they are declared, and so initialised, before pixels_.
Bitmap::Bitmap(int width, int height, Color32 fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill)
{
}

Color32 Bitmap::At(int x, int y) const
{
    // An empty picture has no edge pixel to clamp to, so it reads as opaque black, the default
    // Color32.
    if (empty()) return {};
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Bitmap::Set(int x, int y, Color32 c)
{
    // Unlike At, which clamps, a write outside the picture is dropped, so it can't smear onto the
    // edge pixels.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * width_ + x] = c;
}

void Bitmap::FlipVertically()
{
    // Stops at half the height, since going further would swap the rows back; with an odd height
    // the middle row stays put.
    for (int y = 0; y < height_ / 2; ++y)
        std::swap_ranges(pixels_.begin() + static_cast<ptrdiff_t>(y) * width_,
                         pixels_.begin() + static_cast<ptrdiff_t>(y + 1) * width_,
                         pixels_.begin() + static_cast<ptrdiff_t>(height_ - 1 - y) * width_);
}

Bitmap Bitmap::HalfSize() const
{
    const int w = std::max(1, width_ / 2), h = std::max(1, height_ / 2);
    Bitmap out(w, h);
    // Halving an empty picture gives one opaque black pixel, not another empty picture.
    if (empty()) return out;
    if (width_ == 2 * w && height_ == 2 * h) {
        // Every pixel the mean of its 2x2 block, rounded.
        for (int y = 0; y < h; ++y) {
            const Color32* top = &pixels_[static_cast<size_t>(2 * y) * width_];
            const Color32* bottom = top + width_;
            Color32* row = &out.pixels_[static_cast<size_t>(y) * w];
            for (int x = 0; x < w; ++x) {
                const Color32 a = top[2 * x], b = top[2 * x + 1], c = bottom[2 * x], d = bottom[2 * x + 1];
                // The channels are promoted to int, so the sum can't overflow a byte. Adding 2
                // before the shift rounds: 1, 2, 2, 2 sum to 7, and 9 >> 2 gives 2.
                row[x] = {static_cast<uint8_t>((a.r + b.r + c.r + d.r + 2) >> 2),
                          static_cast<uint8_t>((a.g + b.g + c.g + d.g + 2) >> 2),
                          static_cast<uint8_t>((a.b + b.b + c.b + d.b + 2) >> 2),
                          static_cast<uint8_t>((a.a + b.a + c.a + d.a + 2) >> 2)};
            }
        }
        return out;
    }
    // Odd sizes (or a side of 1): bilinear at each new pixel's centre, clamped at the edges.
    auto along = [](int to, int from, int i, int& i0, int& i1, float& t) {
        // Maps the new pixel's centre into the old row: from 5 pixels to 2, pixel 0 lands at 0.75
        // (pixels 0 and 1, t = 0.75) and pixel 1 at 3.25 (pixels 3 and 4, t = 0.25).
        const float s = (static_cast<float>(i) + 0.5f) * static_cast<float>(from) / static_cast<float>(to) - 0.5f;
        const float c = std::clamp(s, 0.f, static_cast<float>(from - 1));
        i0 = static_cast<int>(c);
        // With a side of 1 both neighbours are pixel 0.
        i1 = std::min(i0 + 1, from - 1);
        t = c - static_cast<float>(i0);
    };
    for (int y = 0; y < h; ++y) {
        int y0, y1;
        float ty;
        along(h, height_, y, y0, y1, ty);
        for (int x = 0; x < w; ++x) {
            int x0, x1;
            float tx;
            along(w, width_, x, x0, x1, tx);
            const Vec4 top = glm::mix(ToColor(At(x0, y0)), ToColor(At(x1, y0)), tx);
            const Vec4 bottom = glm::mix(ToColor(At(x0, y1)), ToColor(At(x1, y1)), tx);
            out.Set(x, y, ToColor32(glm::mix(top, bottom, ty)));
        }
    }
    return out;
}

namespace {
std::optional<Bitmap> FromStb(stbi_uc* data, int w, int h, std::string* error)
{
    if (!data) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable image";
        return std::nullopt;
    }
    Bitmap img(w, h);
    // Relies on Color32 being four bytes in r, g, b, a order, the layout stb delivers.
    std::memcpy(img.pixels().data(), data, static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return img;
}
}  // namespace

std::optional<Bitmap> Bitmap::Load(const std::filesystem::path& file, std::string* error)
{
    int w = 0, h = 0, n = 0;
    // The 4 requests RGBA whatever the file holds; n receives the file's own channel count and
    // isn't used.
    stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    auto img = FromStb(data, w, h, error);
    // FromStb has already set the reason here, so the path can go in front of it.
    if (!img && error) *error = file.string() + ": " + *error;
    return img;
}

std::optional<Bitmap> Bitmap::LoadFromMemory(const uint8_t* data, size_t size, std::string* error)
{
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
    return FromStb(pixels, w, h, error);
}

bool Bitmap::WritePng(const std::filesystem::path& file, std::string* error) const
{
    if (empty()) {
        if (error) *error = "the image is empty";
        return false;
    }
    // The last argument is the bytes per row: rows are packed without padding.
    if (!stbi_write_png(file.string().c_str(), width_, height_, 4, pixels_.data(), width_ * 4)) {
        if (error) *error = "can't write " + file.string();
        return false;
    }
    return true;
}

}  // namespace wl
