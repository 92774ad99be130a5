#pragma once
#include <SDL2/SDL_events.h>

namespace wl {

// Passes one SDL event on to the Input model: keys, mouse (position in drawable
// pixels, buttons, wheel), touches, typed text and game controllers. The mouse
// events SDL makes up from touches are skipped, so every finger stays its own
// pointer. The window installs this as its first event listener.
void FeedInput(const SDL_Event& event);

}  // namespace wl
