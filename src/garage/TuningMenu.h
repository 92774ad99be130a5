#pragma once
#include "platform/core/Component.h"

#include <string>
#include <vector>

namespace wl {

class BodyTuning;
class CarSelect;
class Dropdown;
class PaintTuning;
class PerformancesTuning;

// The garage's tuning choosers: six drop-downs (kit, spoiler, wheels, paint, neon,
// stage) that follow the car shown by the car screen, list that car's parts,
// show its stored choices and pass every new choice to the tuning components.
class TuningMenu : public Component {
public:
    // Part names of one car, in the order of its part lists.
    struct CarParts {
        std::vector<std::string> kits;
        std::vector<std::string> spoilers;
        std::vector<std::string> wheels;
    };

    void Start() override;

    // Points the tuning components and the choosers at car number `car`.
    void ShowCar(int car);
    // The choosers work for an owned car only.
    void SetChoosersEnabled(bool enabled);

    CarSelect* carSelect = nullptr;
    BodyTuning* bodyTuning = nullptr;
    PaintTuning* paintTuning = nullptr;
    PerformancesTuning* performancesTuning = nullptr;
    Dropdown* kitDropdown = nullptr;
    Dropdown* spoilerDropdown = nullptr;
    Dropdown* wheelsDropdown = nullptr;
    Dropdown* paintDropdown = nullptr;
    Dropdown* neonDropdown = nullptr;
    Dropdown* stageDropdown = nullptr;

    std::vector<CarParts> partNames;   // by car number
    std::vector<std::string> paintNames;
    std::vector<std::string> neonNames;
    std::vector<std::string> stageNames;

    int shownCar = -1;
};

}  // namespace wl
