#pragma once
#include "platform/core/Component.h"

#include <vector>

namespace wl {

class CarController;

// The opponents' parent: lists the drivetrains of its direct children once at
// start and counts the wrecked ones.
class Opponents : public Component {
public:
    std::vector<CarController*> opponents;

    void Start() override;
    void LoadOpponentsList();
    int GetOpponentsDestroyed() const;
    void WithForLoop() const;
};

}  // namespace wl
