#pragma once

namespace wl {

class Scene;

// The garage: the car stand turning in a lit showroom with every car of
// content/cars.json, the car and track choosers with their purchases, the tuning
// choosers, the results board, the credit balance, and the way into a race and to
// the other menu scenes.
void BuildGarageScene(Scene& scene);

}  // namespace wl
