#pragma once

namespace wl {

class Scene;

// A bare race: the race spine (controller, panels, countdown, clock) and its widgets,
// with no track or cars. For tests and for trying the race flow headless.
void BuildRaceSpineScene(Scene& scene);

}  // namespace wl
