/*
 * Calls a frame callback repeatedly until it returns false and then an optional completion
 * callback, from a plain loop or from the browser's animation frames.
 */
#include "platform/core/MainLoop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <memory>
#endif

namespace wl {

#ifdef __EMSCRIPTEN__
namespace {
struct BrowserLoop {
    std::function<bool()> frame;
    std::function<void()> done;
};
std::unique_ptr<BrowserLoop> g_loop;

void BrowserFrame()
{
    if (!g_loop || g_loop->frame()) return;
    emscripten_cancel_main_loop();
    // Taken out of g_loop before done runs, so a further BrowserFrame finds it empty and returns.
    auto loop = std::move(g_loop);
    if (loop->done) loop->done();
}
}  // namespace

void RunMainLoop(std::function<bool()> frame, std::function<void()> done)
{
    g_loop = std::make_unique<BrowserLoop>(BrowserLoop{std::move(frame), std::move(done)});
    // 0 frames a second: the browser's own animation rate (requestAnimationFrame).
    emscripten_set_main_loop(BrowserFrame, 0, 1);
}
#else
void RunMainLoop(std::function<bool()> frame, std::function<void()> done)
{
    while (frame()) {
    }
    if (done) done();
}
#endif

}  // namespace wl
