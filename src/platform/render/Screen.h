#pragma once

namespace wl {

// Size of the screen the game draws to, in pixels: the window's drawable area,
// or a fixed size when there is no window (headless runs, default 1280x720), so
// cameras and the UI always have an aspect to work with.
class Screen {
public:
    static int width();
    static int height();
    static float aspect() { return static_cast<float>(width()) / static_cast<float>(height()); }
    static bool fullScreen();
    // Whether anyone sees the frames. A headless race's aren't seen: what only makes
    // the picture (particle effects) is then left out. Seen unless said otherwise.
    static bool seen();

    // Window side (and headless --size).
    static void SetSize(int width, int height);
    static void SetFullScreenFlag(bool value);
    static void SetSeen(bool seen);
};

}  // namespace wl
