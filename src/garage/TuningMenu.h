#pragma once
#include "platform/core/Component.h"

#include <string>
#include <vector>

namespace wl {

class BodyTuning;
class Button;
class CarSelect;
class CreditsUI;
class Dropdown;
class PaintTuning;
class PerformancesTuning;
class Text;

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

    // Performance stages are bought, in order, for the shown car: the offer of the
    // next one (what it adds and its price) and its buy button.
    struct StageOffer {
        int cost = 0;          // credits
        int torquePercent = 0; // added to the car's torque, % of stage 0
        int topSpeedPercent = 0;
    };
    std::vector<std::vector<StageOffer>> stageOffers;  // by car number: stages 1, 2, ...
    CreditsUI* creditsUI = nullptr;
    Text* txtStageOffer = nullptr;
    Button* btnBuyStage = nullptr;
    Text* btnBuyStageText = nullptr;
    // Buys the next stage of the shown car and chooses it.
    void BuyStage();
    // BUY STAGE pressed while disabled: says how many credits are missing.
    void ExplainBuyStage();

    int shownCar = -1;

private:
    void ShowStageOffer();
    int stagesBought_ = 0;
    bool owned_ = false;
};

}  // namespace wl
