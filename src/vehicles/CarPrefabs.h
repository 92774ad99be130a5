#pragma once
#include "platform/core/Prefab.h"
#include "vehicles/CarDefinition.h"

#include <memory>

namespace wl {

class GameObject;
class Scene;

// Drivable cars built from one car definition, as an object tree:
//   <name>             RigidBody, the controller and damage, DamageSound, TuningParts
//     Body             body colliders (carrying the car's tag), body mesh
//     CenterOfMass
//     WheelColliders/WheelFL..WheelRR      physics wheels
//     WheelFL..WheelRR Visual               visible wheels, one child per wheel design
//     Kits/...  Spoilers/...                alternative parts, the first one shown
//     effects and sound sources
// The player's car carries WheelVehicle and Damage, tagged "Player"; an opponent
// carries CarController, CarAIControl and DamageIA, tagged "Enemy". The scene
// adds what comes from elsewhere (an opponent's target tracker and wheel effects).
// The car's components refer to its definition: these keep the one given (the
// overloads taking a definition by reference keep a copy of it).
GameObject& BuildPlayerCar(Scene& scene, std::shared_ptr<const CarDefinition> car);
GameObject& BuildOpponentCar(Scene& scene, std::shared_ptr<const CarDefinition> car);
GameObject& BuildPlayerCar(Scene& scene, const CarDefinition& car);
GameObject& BuildOpponentCar(Scene& scene, const CarDefinition& car);

Prefab PlayerCarPrefab(CarDefinition car);
Prefab OpponentCarPrefab(CarDefinition car);

}  // namespace wl
