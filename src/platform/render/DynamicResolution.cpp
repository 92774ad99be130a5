#include "platform/render/DynamicResolution.h"

#include <algorithm>
#include <cmath>

namespace wl {

namespace {
constexpr float kStep = 0.05f;           // render scale steps
constexpr double kSmoothing = 0.1;       // share of each new frame in the average
constexpr double kTooLong = 1.05;        // of the target: lower the scale above this
constexpr double kRoom = 0.75;           // of the target: raise the scale below this
constexpr int kSettleAfterCut = 10;      // frames
constexpr int kSettleAfterRaise = 30;    // frames: raising is cautious, so it doesn't swing

float Steps(float scale) { return std::round(scale / kStep) * kStep; }
}  // namespace

float DynamicResolution::Update(double busySeconds, float scale)
{
    const float ceiling = std::max(lowest, highest);
    scale = std::clamp(scale, lowest, ceiling);
    average_ = frames_++ == 0 ? busySeconds : average_ + kSmoothing * (busySeconds - average_);
    if (settle_ > 0) {
        --settle_;
        return scale;
    }
    if (average_ > targetSeconds * kTooLong && scale > lowest) {
        // Busy time shrinks with the pixels, about as the square of the scale.
        const float aimed = scale * static_cast<float>(std::sqrt(targetSeconds / average_));
        const float next = std::clamp(std::min(Steps(aimed), scale - kStep), lowest, ceiling);
        average_ *= static_cast<double>(next * next) / static_cast<double>(scale * scale);
        settle_ = kSettleAfterCut;
        return next;
    }
    if (average_ < targetSeconds * kRoom && scale < ceiling) {
        const float next = std::min(Steps(scale + kStep), ceiling);
        average_ *= static_cast<double>(next * next) / static_cast<double>(scale * scale);
        settle_ = kSettleAfterRaise;
        return next;
    }
    return scale;
}

}  // namespace wl
