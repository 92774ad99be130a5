#pragma once
#include "platform/render/DynamicResolution.h"
#include "platform/render/FrameOverlay.h"

#include <chrono>

namespace wl {

class Window;

// Times the window's frames part by part. Shows them in the frame-time overlay while
// the stored option is on (F3 switches it and stores the choice), and with dynamic
// resolution on (the stored option, on by default) moves the 3-D render scale so the
// frames hold 60 a second, never above the player's stored scale.
class FrameMeter {
public:
    explicit FrameMeter(Window& window);

    void StartFrame();
    void Simulated();  // after the scene's frame
    void Drawn();      // after the 3-D pictures and the widgets
    void Presented();  // after the swap

private:
    using Clock = std::chrono::steady_clock;
    Window& window_;
    FrameOverlay overlay_;
    DynamicResolution dynamic_;
    bool shown_ = false;
    Clock::time_point start_{}, simulated_{}, drawn_{}, presented_{};
    Clock::time_point lastStart_{};
    bool first_ = true;
};

}  // namespace wl
