#pragma once
#include <ostream>

namespace wl {

// The lists the command line prints instead of running the game, as text for a
// person or, with json, as one JSON array for scripts. Each returns an exit code
// (0, or 1 when the game's content can't be read, with the cause on stderr).
int ListTracks(std::ostream& out, bool json);
int ListCars(std::ostream& out, bool json);

// The widgets a --script can name, scene by scene, as the Markdown page of
// docs/script-widgets.md. Loads every registered scene without a window, so the
// data folder must be ready and the scenes registered.
int ListWidgets(std::ostream& out);

}  // namespace wl
