#pragma once
#include "platform/core/Component.h"

#include <string>

namespace wl {

// One row of the results board: five cells, each an object with a text label.
class RankingScript : public Component {
public:
    void PonerPuntos(const std::string& pos, const std::string& carName, const std::string& timeRemaining,
                     const std::string& health, const std::string& destroyedCars);

    GameObject* Posicion = nullptr;
    GameObject* CarName = nullptr;
    GameObject* TimeRemaining = nullptr;
    GameObject* Health = nullptr;
    GameObject* DestroyedCars = nullptr;
};

}  // namespace wl
