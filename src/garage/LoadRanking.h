#pragma once
#include "data/Results.h"
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wl {

class DBManager;
class Text;

// The results board: the stored results of one track at a time, best first, as
// rows copied from a template, paged forward and backward through the tracks that
// have results, with wrap-around.
class LoadRanking : public Component {
public:
    void Start() override;

    void LoadCantTracks();
    void NextTrack();
    void PreviousTrack();
    void MostrarRanking(int trackId);
    void ResetRanking();

    // Every row object of the board, active or not, still in the scene.
    std::vector<GameObject*> Rows() const;

    DBManager* dbManager = nullptr;
    // Builds the row template: a root object carrying a RankingScript and a rect
    // transform. Each copy is named after the root with "(Clone)" appended.
    Prefab puntosTemplate;
    Transform* puntosPadre = nullptr;  // parent of the rows (the table body)
    int topRank = 0;                   // most rows shown for a track
    Text* txtTrackName = nullptr;      // the shown track's name
    float rowSpacing = 0.f;            // reference pixels between the tops of two rows

    std::vector<int32_t> tracksId;  // tracks with results, in the store's order
    int currentTrack = -1;          // position in tracksId of the shown track
    std::vector<Results> rankings;  // the shown track's results, best first

    static constexpr const char* kRowName = "PUNTAJE(Clone)";
};

}  // namespace wl
