/*
 * Turns the text sizes widgets ask for into baked ImGui faces. Request rounds a size up to a step
 * and notes it with its bold flag, needsBake checks the notes against the atlas, Bake refills the
 * atlas from them, and Get looks up the face to draw with. Request and Get must build their keys
 * alike, or lookups miss. Bake destroys the atlas's earlier fonts, so a pointer from Get must not
 * be kept across it.
 */
#include "platform/render/ui/UIFonts.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace wl {

namespace {

// More baked faces than this and the atlas starts over with only this frame's.
constexpr size_t MaxBakedFaces = 24;
// From this size on only the characters game text uses are baked, to keep the
// atlas small: ASCII, Spanish letters and marks, and a few symbols.
constexpr float LargeSize = 80.f;  // px

// Inclusive pairs of first and last character, closed by a zero. ImGui keeps only the pointer, so
// the arrays must outlive the atlas build.
const ImWchar kAllRanges[] = {0x0020, 0x00FF, 0x2022, 0x2022, 0x2026, 0x2026, 0x20AC, 0x20AC, 0};
const ImWchar kLargeRanges[] = {0x0020, 0x007E, 0x00A1, 0x00A1, 0x00BF, 0x00BF, 0x00C1, 0x00C1, 0x00C9, 0x00C9,
                                0x00CD, 0x00CD, 0x00D1, 0x00D1, 0x00D3, 0x00D3, 0x00DA, 0x00DA, 0x00DC, 0x00DC,
                                0x00E1, 0x00E1, 0x00E9, 0x00E9, 0x00ED, 0x00ED, 0x00F1, 0x00F1, 0x00F3, 0x00F3,
                                0x00FA, 0x00FA, 0x00FC, 0x00FC, 0};

std::vector<uint8_t> ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file that is missing, unreadable or empty counts as not found, and the search goes on to the
// next folder.
std::vector<uint8_t> FindFont(const std::vector<std::filesystem::path>& folders, const char* fileName)
{
    for (const auto& folder : folders) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(folder / fileName, ec)) continue;
        if (auto data = ReadFile(folder / fileName); !data.empty()) return data;
    }
    return {};
}

}  // namespace

float UIFonts::StepSize(int step) { return std::round(SmallestStep * std::exp2(static_cast<float>(step) / 4.f)); }

int UIFonts::StepFor(float pixelSize)
{
    // The negated test also sends NaN to step 0. Above that, the first step not smaller than the
    // size wins: 15 px passes over 10, 12 and 14 and takes step 3, 17 px.
    if (!(pixelSize > SmallestStep)) return 0;
    for (int s = 0; s < StepCount; ++s)
        if (StepSize(s) >= pixelSize) return s;
    return StepCount - 1;
}

std::vector<std::filesystem::path> UIFonts::DefaultFolders()
{
    return {Paths::applicationDataPath() / "fonts", "/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF"};
}

UIFonts::UIFonts(const std::vector<std::filesystem::path>& folders)
{
    regular_ = FindFont(folders, "DejaVuSans.ttf");
    bold_ = FindFont(folders, "DejaVuSans-Bold.ttf");
    if (regular_.empty()) {
        std::string where;
        for (const auto& f : folders) where += (where.empty() ? "" : ", ") + f.string();
        Log::Warning("UI font DejaVuSans.ttf not found in " + where + "; drawing text with the built-in font");
        // The built-in font now serves both weights, so dropping the bold bytes makes bold
        // requests share the regular keys.
        bold_.clear();
    } else if (bold_.empty()) {
        Log::Warning("UI font DejaVuSans-Bold.ttf not found; bold text uses the regular face");
    }
}

void UIFonts::Request(bool bold, float pixelSize) { wanted_.insert({bold && !bold_.empty(), StepFor(pixelSize)}); }

bool UIFonts::needsBake() const
{
    return std::any_of(wanted_.begin(), wanted_.end(), [&](const Key& k) { return !baked_.count(k); });
}

void UIFonts::Bake(ImFontAtlas& atlas)
{
    std::set<Key> faces = wanted_;
    // A face in both sets counts twice here, so old faces can go before there are 24 distinct
    // ones; those wanted now are kept.
    if (faces.size() + baked_.size() <= MaxBakedFaces)
        for (const auto& [key, font] : baked_) faces.insert(key);
    if (faces.empty()) faces.insert({false, StepFor(14.f)});
    wanted_.clear();
    baked_.clear();

    atlas.Clear();
    atlas.Flags |= ImFontAtlasFlags_NoMouseCursors;
    for (const Key& key : faces) {
        const auto& [bold, step] = key;
        const float size = StepSize(step);
        ImFontConfig config;
        config.SizePixels = size;
        config.PixelSnapH = false;
        config.OversampleH = size < 32.f ? 2 : 1;
        config.OversampleV = 1;
        ImFont* font = nullptr;
        if (regular_.empty()) {
            font = atlas.AddFontDefault(&config);
        } else {
            std::vector<uint8_t>& data = bold ? bold_ : regular_;
            config.FontDataOwnedByAtlas = false;  // the bytes stay ours
            font = atlas.AddFontFromMemoryTTF(data.data(), static_cast<int>(data.size()), size, &config,
                                              size >= LargeSize ? kLargeRanges : kAllRanges);
        }
        if (font) baked_[key] = font;
    }
    atlas.Build();
}

ImFont* UIFonts::Get(bool bold, float pixelSize) const
{
    if (baked_.empty()) return nullptr;
    const bool face = bold && !bold_.empty();
    const int step = StepFor(pixelSize);
    if (auto it = baked_.find({face, step}); it != baked_.end()) return it->second;
    // Nearest baked step of the same face, else of any face.
    ImFont* best = nullptr;
    int bestDistance = 1 << 20;
    for (const auto& [key, font] : baked_) {
        // The 1000 outweighs the largest step gap, 19, so the same face wins at any size: for bold
        // step 5, a baked bold 9 (distance 4) beats a regular 5 (1000).
        const int distance = std::abs(key.second - step) + (key.first == face ? 0 : 1000);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = font;
        }
    }
    return best;
}

}  // namespace wl
