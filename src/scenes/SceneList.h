#pragma once

namespace wl {

// Registers every scene builder of the game with the SceneManager.
void RegisterAllScenes();

// The scene the game opens with when no --scene is given.
const char* FirstSceneName();

}  // namespace wl
