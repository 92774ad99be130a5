#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace wl {

// The widgets' fonts: DejaVu Sans and DejaVu Sans Bold baked into Dear ImGui's
// atlas at the pixel sizes the widgets ask for. Sizes are rounded up to steps a
// quarter octave apart, so a label is drawn from a bake at most 19% larger than it
// and stays sharp at any window size. Without the font files it falls back to
// ImGui's built-in font (with one log line).
class UIFonts {
public:
    // Pixel sizes of the steps, smallest to largest; larger text scales the last one.
    static constexpr float SmallestStep = 10.f;  // px
    static constexpr int StepCount = 20;
    static float StepSize(int step);             // px
    static int StepFor(float pixelSize);

    // Looks for DejaVuSans.ttf and DejaVuSans-Bold.ttf in the folders, in order.
    explicit UIFonts(const std::vector<std::filesystem::path>& folders = DefaultFolders());
    static std::vector<std::filesystem::path> DefaultFolders();

    bool hasDejaVu() const { return !regular_.empty(); }

    // Notes a size a widget will draw at this frame.
    void Request(bool bold, float pixelSize);
    // Whether a size noted since the last Bake is not in the atlas.
    bool needsBake() const;
    // Refills the atlas with every size noted (and those baked before, while they
    // stay few). Built, not yet uploaded: the caller uploads the texture.
    void Bake(ImFontAtlas& atlas);
    // The baked font to draw a size with: its step, else the nearest baked one.
    // Null before the first Bake.
    ImFont* Get(bool bold, float pixelSize) const;
    int bakedCount() const { return static_cast<int>(baked_.size()); }

private:
    using Key = std::pair<bool, int>;  // bold, step
    std::vector<uint8_t> regular_;
    std::vector<uint8_t> bold_;
    std::set<Key> wanted_;
    std::map<Key, ImFont*> baked_;
};

}  // namespace wl
