#pragma once
#include "platform/core/Component.h"

#include <cstdint>

namespace wl {

class Text;

// Makes a random score, opens the name-entry panel, and stores the typed name with
// the score through the RankingManager of rankingGO.
class Game : public Component {
public:
    void GenerarPuntos();
    void ActivarPanel();
    void GuardarPuntosDB();

    Text* puntosTXT = nullptr;        // shows the score
    Text* nombreTXT = nullptr;        // holds the name the player typed
    GameObject* panelGO = nullptr;    // the name-entry panel
    GameObject* rankingGO = nullptr;  // carries the RankingManager
    int32_t puntosDB = 0;             // the score made last
};

}  // namespace wl
