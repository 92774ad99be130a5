#pragma once

namespace wl {

// Keeps the frame rate by moving the 3-D render scale: it follows the frames' busy
// time (s, work before presenting), lowers the scale when frames run long and raises
// it again when there is room, never above the scale the player chose. The pixel
// count goes with the square of the scale, so a cut aims straight at the target.
class DynamicResolution {
public:
    double targetSeconds = 1.0 / 60.0;  // s a frame may take
    float lowest = 0.5f;                // render scale, the least it goes to
    float highest = 1.f;                // render scale, the player's choice

    // Takes one frame's busy time and the scale it was drawn at; gives the scale for
    // the next frame (in steps of 5 %).
    float Update(double busySeconds, float scale);

    double averageSeconds() const { return average_; }  // s, smoothed busy time

private:
    double average_ = 0.0;
    int frames_ = 0;
    int settle_ = 0;  // frames to wait after a change before judging again
};

}  // namespace wl
