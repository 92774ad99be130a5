#pragma once

namespace wl {

class Scene;

// The scene the game opens with: its data store places the game database in the
// data folder (copying it out of the package where needed) and trims the results.
void BuildBootScene(Scene& scene);

}  // namespace wl
