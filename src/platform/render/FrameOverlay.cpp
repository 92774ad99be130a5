/*
 * Sums frame samples until their total time reaches kWindow, then writes the averages as text and
 * starts again from zero; until the next window is full, text_ keeps the previous figures.
 */
#include "platform/render/FrameOverlay.h"

#include <cmath>
#include <cstdio>

namespace wl {

void FrameOverlay::Record(const FrameSample& frame)
{
    sum_.simulation += frame.simulation;
    sum_.render3d += frame.render3d;
    sum_.widgets += frame.widgets;
    sum_.present += frame.present;
    sum_.total += frame.total;
    sum_.drawCalls += frame.drawCalls;
    sum_.triangles += frame.triangles;
    ++frames_;
    if (sum_.total < kWindow) return;

    const double n = frames_;
    auto ms = [n](double seconds) { return 1000.0 * seconds / n; };
    char line[320];
    // The fps is frames over summed time, so frames of 10 and 30 ms give 50. The render scale and
    // the dynamic mark come from the window's last frame, not an average.
    std::snprintf(line, sizeof line,
                  "%.0f fps  %.1f ms\n"
                  "sim %.1f  3-D %.1f  widgets %.1f  present %.1f ms\n"
                  "%.0f draw calls  %.1fk triangles\n"
                  "3-D scale %d %%%s",
                  n / sum_.total, ms(sum_.total), ms(sum_.simulation), ms(sum_.render3d), ms(sum_.widgets),
                  ms(sum_.present), sum_.drawCalls / n, sum_.triangles / n / 1000.0,
                  static_cast<int>(std::lround(frame.renderScale * 100.f)), frame.dynamicResolution ? " (dynamic)" : "");
    text_ = line;
    sum_ = {};
    frames_ = 0;
}

}  // namespace wl
