#pragma once
#include "platform/core/Component.h"

#include <vector>

namespace wl {

// The alternative parts of a car model, as built by its prefab: body kits,
// spoilers and wheel designs (the same index in the four wheel lists is the same
// design). Tuning shows one of each; CarNumber forms the car's tuning keys.
class TuningParts : public Component {
public:
    int CarNumber = 0;  // position in the garage's car list
    std::vector<GameObject*> Kits;
    std::vector<GameObject*> Spoilers;
    std::vector<GameObject*> WheelFR;
    std::vector<GameObject*> WheelFL;
    std::vector<GameObject*> WheelRR;
    std::vector<GameObject*> WheelRL;
};

}  // namespace wl
