#pragma once

namespace wl {

class Scene;

// The scrapyard's grid with every opponent on it, two of them hurt: one burning
// at a fifth of its health, one a wreck. For pictures of damage (the gallery).
void BuildWreckShowcaseScene(Scene& scene);

}  // namespace wl
