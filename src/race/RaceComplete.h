#pragma once
#include "platform/core/Component.h"

#include <cstdint>
#include <string>

namespace wl {

class Chronometer;
class DBManager;
class Opponents;
class Text;
class WheelVehicle;

// The completion panel: when the race is complete it shows the time, health and
// wrecked opponents, pays the reward and stores the result row.
class RaceComplete : public Component {
public:
    GameObject* RaceCompleteImage = nullptr;  // starts hidden
    GameObject* BtnGoToGarage = nullptr;      // starts hidden
    GameObject* BtnRestart = nullptr;         // starts hidden
    Chronometer* chronometer = nullptr;
    WheelVehicle* vehicle = nullptr;  // found at start
    Opponents* opponents = nullptr;
    Text* txtFinalTime = nullptr;
    Text* txtFinalHealth = nullptr;
    Text* txtOpponentsDestroyed = nullptr;
    Text* txtCredits = nullptr;
    Text* txtNotSaved = nullptr;  // optional: says the result was not saved, and why
    GameObject* resultSheet = nullptr;  // optional: the panel behind the result lines, starts hidden
    int32_t timeCredits = 200;       // credits per second left
    int32_t healthCredits = 100;     // credits per health point left
    int32_t opponentsCredits = 1000; // credits per opponent destroyed
    int32_t trackId = 0;             // this scene's track id in the game database
    DBManager* dbManager = nullptr;

    void Start() override;
    void FindPlayerVehicle();
    void RaceIsComplete();
    void AddCredits(int32_t credits);
    void CreateResults(int32_t finalTime, int32_t finalHealth, int32_t opponentsDestroyed);

    // Round half to even of the clock's seconds left, as an int.
    static int32_t RoundTime(float seconds);
    // finalTime × timeCredits + health × healthCredits + destroyed × opponentsCredits,
    // wrapping on overflow.
    int32_t Reward(int32_t finalTime, int32_t health, int32_t destroyed) const;

    // After RaceIsComplete: whether the reward and the row were stored, and if not why.
    bool stored() const { return stored_; }
    const std::string& storeError() const { return storeError_; }
    int32_t storedReward() const { return storedReward_; }    // credits added, when stored
    int32_t balanceAfter() const { return balanceAfter_; }    // the balance right after, when stored

private:
    int32_t RacedCar() const;  // garage position of the player's car in this race

    bool paid_ = false;  // the reward and the row are written at most once per race
    bool stored_ = false;
    int32_t storedReward_ = 0;
    int32_t balanceAfter_ = 0;
    std::string storeError_;
};

}  // namespace wl
