#pragma once
#include <functional>

namespace wl {

// Runs `frame` until it returns false, then `done`. On the desktop this is a plain
// loop and returns after `done`. In the browser the page owns the loop: each call
// of `frame` is one animation frame, and this never returns, so whatever the loop
// needs must be owned by `frame` itself (nothing on the caller's stack survives).
void RunMainLoop(std::function<bool()> frame, std::function<void()> done);

}  // namespace wl
