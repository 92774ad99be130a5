#pragma once

namespace wl {

class Scene;

// The SQL console: query builders and fixed statements run on the packaged sample
// database, their rows shown on screen as they are written to the log.
void BuildSqlConsoleScene(Scene& scene);

}  // namespace wl
