#pragma once
#include "data/Track.h"
#include "platform/core/Component.h"

#include <string>
#include <vector>

namespace wl {

class Button;
class CreditsUI;
class DBManager;
class Dropdown;
class Text;

// The track chooser of the garage. Drop-down position i is the track with Id i + 1,
// its scene scenesName[i] and its display object trackExhibitionList[i]. Owns the
// start button: enabled only while the shown track is bought and the car screen
// reports an owned car. Sells tracks through the credits display.
class RaceSelect : public Component {
public:
    void Start() override;

    void LoadTracksList();
    void SelectScene(const std::string& scene, int trackPos);
    void DropdownValueChanged(Dropdown& dropdown);
    void LoadTrackExhibition(int trackPos);
    void SetActiveBtnStart();
    void SetActiveBtnStart(bool carActive);
    void BuyTrack();
    void LoadScene();
    // Say why the buy and start buttons are disabled (bound to their disabled press).
    void ExplainBuyTrack();
    void ExplainStart();

    // Shows and enables the buy button for the shown track against the current
    // balance (after a purchase on either screen).
    void RefreshBuyButton();

    Dropdown* m_Dropdown = nullptr;
    std::vector<std::string> scenesName;
    std::vector<GameObject*> trackExhibitionList;
    Button* btnStart = nullptr;
    Text* btnStartText = nullptr;
    Text* txtPrice = nullptr;
    Button* btnBuyTrack = nullptr;
    Text* txtMessage = nullptr;  // a purchase, or why a control is disabled; cleared when another track is shown
    DBManager* DBManagerGO = nullptr;
    CreditsUI* creditsUI = nullptr;

    std::vector<Track> tracks;  // the tracks table as last read
    std::string SceneToLoad;
    int trackSelected = 0;
    bool trackActive = false;
    bool carActive = false;
    std::string carMissing = "Buy the car first";  // why the shown car can't race (set by the car screen)

private:
    bool InRange(int trackPos) const;
    void SetMessage(const std::string& text);
};

}  // namespace wl
