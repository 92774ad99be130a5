#pragma once

namespace wl {

class Scene;

// The credits: who made the game and what it is built on, over the first track
// where the opponents drive on their own.
void BuildCreditsScene(Scene& scene);

}  // namespace wl
