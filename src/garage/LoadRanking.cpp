/*
 * Keeps the ids of the tracks that have results and a position among them, which paging moves with
 * wrap-around. Showing a track clears the old rows, reads its results and copies the template once
 * per shown result. Rows aren't held in a list: they are found again by name in the scene when
 * they have to go.
 */
#include "garage/LoadRanking.h"

#include "data/DBManager.h"
#include "garage/RankingScript.h"
#include "platform/core/Log.h"
#include "platform/core/Require.h"
#include "platform/core/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <functional>

namespace wl {

void LoadRanking::Start()
{
    LoadCantTracks();
    NextTrack();
}

void LoadRanking::LoadCantTracks() { tracksId = Require(dbManager, "LoadRanking.dbManager").GetTracksIdResults(); }

void LoadRanking::NextTrack()
{
    if (tracksId.empty()) {
        // Clears the board, provided the store has no results under id 0.
        MostrarRanking(0);
        return;
    }
    // The position starts at -1, so the first call, from Start, shows entry 0.
    currentTrack = currentTrack + 1;
    if (currentTrack >= static_cast<int>(tracksId.size())) currentTrack = 0;
    MostrarRanking(tracksId[static_cast<size_t>(currentTrack)]);
}

void LoadRanking::PreviousTrack()
{
    if (tracksId.empty()) return;
    currentTrack = currentTrack - 1;
    if (currentTrack < 0) currentTrack = static_cast<int>(tracksId.size()) - 1;
    MostrarRanking(tracksId[static_cast<size_t>(currentTrack)]);
}

void LoadRanking::MostrarRanking(int trackId)
{
    ResetRanking();
    rankings = Require(dbManager, "LoadRanking.dbManager").ObtenerRanking(trackId);
    auto& title = Require(txtTrackName, "LoadRanking.txtTrackName");
    if (rankings.empty()) {
        title.text = "";
        return;
    }
    title.text = rankings.front().TrackName;
    Log::Info("Size: " + std::to_string(rankings.size()));
    // Comes before the template check, so a board set to show no rows needs no template.
    if (topRank <= 0) return;
    if (!puntosTemplate) throw MissingReference("LoadRanking.puntosTemplate");
    auto& parent = Require(puntosPadre, "LoadRanking.puntosPadre");
    for (int i = 0; i < topRank && i < static_cast<int>(rankings.size()); ++i) {
        const Results& r = rankings[static_cast<size_t>(i)];
        GameObject& row = scene().Instantiate(puntosTemplate);
        // Rows() looks for this exact name, so the template's root must be called "PUNTAJE" or old
        // rows would stay on the board.
        row.name += "(Clone)";
        row.transform().SetParent(&parent, true);
        // Set after parenting, so whatever scale that step leaves is replaced by 1.
        row.transform().SetLocalScale(Vec3(1.f));
        // The template sits where the first row goes; the others follow below it.
        if (auto* rect = row.GetComponent<RectTransform>())
            rect->anchoredPosition.y -= rowSpacing * static_cast<float>(i);
        Require(row.GetComponent<RankingScript>(), "LoadRanking row's RankingScript")
            .PonerPuntos("#" + std::to_string(i + 1), r.CarName, std::to_string(r.TimeRemaining),
                         std::to_string(r.Health), std::to_string(r.DestroyedCars));
        row.SetActive(true);
    }
}

std::vector<GameObject*> LoadRanking::Rows() const
{
    std::vector<GameObject*> rows;
    std::function<void(GameObject&)> visit = [&](GameObject& go) {
        // Rows already due for destruction are skipped, so they neither count as rows nor get
        // destroyed twice.
        if (go.name == kRowName && !go.destroyPending()) rows.push_back(&go);
        for (Transform* child : go.transform().children()) visit(child->gameObject());
    };
    for (GameObject* root : scene().rootObjects()) visit(*root);
    return rows;
}

void LoadRanking::ResetRanking()
{
    // The rows are collected before the first is destroyed, so the walk through the scene isn't
    // disturbed.
    for (GameObject* row : Rows()) Destroy(*row);
}

}  // namespace wl
