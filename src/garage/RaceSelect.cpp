/*
 * Shows one track at a time and decides whether it can be bought and whether the race can start. A
 * drop-down position indexes the scene names, the tracks table and the exhibition objects alike,
 * so the three must share one order. SelectScene is the common path: start-up, the drop-down and a
 * purchase all go through it to refresh labels, exhibition and buttons. The start button combines
 * the track's ownership with a car flag that is set from outside.
 */
#include "garage/RaceSelect.h"

#include "data/DBManager.h"
#include "garage/CreditsUI.h"
#include "garage/GarageText.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Require.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Text.h"

namespace wl {

void RaceSelect::Start()
{
    // Must come before the first selection, which checks its position against the loaded tracks.
    LoadTracksList();
    if (!scenesName.empty()) SelectScene(scenesName[0], 0);
    if (m_Dropdown) {
        Dropdown* dropdown = m_Dropdown;
        m_Dropdown->onValueChanged.AddListener([this, dropdown](int) { DropdownValueChanged(*dropdown); });
    }
    // Also covers a balance that is loaded after this Start has run: the buy button is then judged
    // again.
    if (creditsUI) creditsUI->onCreditsChanged.AddListener([this](int32_t) { RefreshBuyButton(); });
}

void RaceSelect::LoadTracksList()
{
    tracks = Require(DBManagerGO, "RaceSelect.DBManagerGO").GetTracks();
    for (const Track& t : tracks) {
        Log::Info("Id: " + std::to_string(t.Id));
        Log::Info("Name: " + t.Name);
        Log::Info("Cost: " + std::to_string(t.Cost));
        Log::Info(std::string("Bought: ") + (t.Bought ? "True" : "False"));
    }
}

bool RaceSelect::InRange(int trackPos) const
{
    return trackPos >= 0 && trackPos < static_cast<int>(tracks.size());
}

void RaceSelect::SelectScene(const std::string& scene, int trackPos)
{
    // A position the tracks table doesn't have leaves the shown track as it is.
    if (!InRange(trackPos)) {
        Log::Warning("RaceSelect: no track at drop-down position " + std::to_string(trackPos));
        return;
    }
    const Track& track = tracks[static_cast<size_t>(trackPos)];
    SceneToLoad = scene;
    Require(btnStartText, "RaceSelect.btnStartText").text = "Go to " + track.Name;
    LoadTrackExhibition(trackPos);
    // Stored before the refresh below, which reads the track from this position.
    trackSelected = trackPos;
    trackActive = track.Bought;
    SetActiveBtnStart();
    RefreshBuyButton();
    SetMessage("");
}

void RaceSelect::RefreshBuyButton()
{
    // With an empty tracks table no position is in range, so a balance change leaves the controls
    // alone.
    if (!InRange(trackSelected)) return;
    const Track& track = tracks[static_cast<size_t>(trackSelected)];
    auto& price = Require(txtPrice, "RaceSelect.txtPrice");
    auto& buy = Require(btnBuyTrack, "RaceSelect.btnBuyTrack");
    if (track.Bought) {
        price.gameObject().SetActive(false);
        buy.gameObject().SetActive(false);
        return;
    }
    price.gameObject().SetActive(true);
    price.text = "Price: " + std::to_string(track.Cost);
    buy.gameObject().SetActive(true);
    // A balance equal to the cost is enough: 5000 credits buy a track costing 5000.
    buy.interactable = Require(creditsUI, "RaceSelect.creditsUI").credits >= track.Cost;
}

void RaceSelect::DropdownValueChanged(Dropdown& dropdown)
{
    const int v = dropdown.value();
    if (v < 0 || v >= static_cast<int>(scenesName.size())) {
        Log::Warning("RaceSelect: no scene for drop-down position " + std::to_string(v));
        return;
    }
    SelectScene(scenesName[static_cast<size_t>(v)], v);
}

void RaceSelect::LoadTrackExhibition(int trackPos)
{
    // Everything is hidden first, so a position with no exhibition object shows an empty stand
    // instead of the previous track.
    for (GameObject* go : trackExhibitionList)
        if (go) go->SetActive(false);
    if (trackPos >= 0 && trackPos < static_cast<int>(trackExhibitionList.size()) &&
        trackExhibitionList[static_cast<size_t>(trackPos)])
        trackExhibitionList[static_cast<size_t>(trackPos)]->SetActive(true);
}

void RaceSelect::SetActiveBtnStart()
{
    Require(btnStart, "RaceSelect.btnStart").interactable = carActive && trackActive;
}

void RaceSelect::SetActiveBtnStart(bool car)
{
    // Remembered, so that a later track change can combine it with the new track's ownership.
    carActive = car;
    SetActiveBtnStart();
}

void RaceSelect::BuyTrack()
{
    if (!InRange(trackSelected)) return;
    // The store takes an Id, not a position: position 2 is bought as Id 3. This holds only while
    // the table lists Ids from 1 upwards without gaps.
    const Purchase p = Require(creditsUI, "RaceSelect.creditsUI").BuyTrack(trackSelected + 1);
    if (!p.bought())
        Log::Warning("RaceSelect: track " + std::to_string(trackSelected + 1) + " not bought (balance " +
                     std::to_string(p.credits) + ")");
    // The balance event fired during the purchase still saw the old Bought flag; reading the table
    // again and reselecting hides the price and buy button.
    LoadTracksList();
    SelectScene(SceneToLoad, trackSelected);
    // Comes after SelectScene, which clears the message.
    if (p.bought()) SetMessage(garagetext::Bought(tracks[static_cast<size_t>(trackSelected)].Name,
                                                  tracks[static_cast<size_t>(trackSelected)].Cost));
}

void RaceSelect::SetMessage(const std::string& text)
{
    if (!txtMessage) return;
    txtMessage->text = text;
    txtMessage->gameObject().SetActive(!text.empty());
}

void RaceSelect::ExplainBuyTrack()
{
    if (!InRange(trackSelected)) return;
    const Track& track = tracks[static_cast<size_t>(trackSelected)];
    const int32_t credits = Require(creditsUI, "RaceSelect.creditsUI").credits;
    // Widened to 64 bits before subtracting, so a negative balance can't overflow the result. A
    // cost of 5000 against 1800 credits gives "You need 3200 more credits".
    if (!track.Bought && credits < track.Cost) SetMessage(garagetext::NeedMoreCredits(int64_t(track.Cost) - credits));
}

void RaceSelect::ExplainStart()
{
    // The track's reason goes first; the car's is given only once the track is owned.
    if (!trackActive)
        SetMessage("Buy the track first");
    else if (!carActive)
        SetMessage(carMissing);
}

void RaceSelect::LoadScene() { SceneManager::LoadScene(SceneToLoad); }

}  // namespace wl
