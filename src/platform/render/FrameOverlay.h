#pragma once
#include <string>

namespace wl {

// One frame's figures, as the game loop and the renderer measured them.
struct FrameSample {
    double simulation = 0.0;  // s: the scene's frame (fixed steps, updates)
    double render3d = 0.0;    // s: the cameras' pictures
    double widgets = 0.0;     // s: the widgets over them
    double present = 0.0;     // s: showing the frame (swap)
    double total = 0.0;       // s: from this frame's start to the next one's
    int drawCalls = 0;        // 3-D and widgets
    int triangles = 0;        // 3-D
    float renderScale = 1.f;  // of the screen's resolution, for the 3-D pictures
    bool dynamicResolution = false;
};

// The frame-time overlay's text: the frames of the last half second averaged into
// a few lines (fps, the frame time and its split, draw calls, triangles, render
// scale), for a corner of the screen.
class FrameOverlay {
public:
    static constexpr double kWindow = 0.5;  // s of frames in each average

    void Record(const FrameSample& frame);
    // Empty until the first half second has been recorded.
    const std::string& text() const { return text_; }

private:
    FrameSample sum_;
    int frames_ = 0;
    std::string text_;
};

}  // namespace wl
