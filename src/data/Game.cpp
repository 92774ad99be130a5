/*
 * Carries a score from its random creation to storage under the typed name, with puntosDB holding
 * it between the calls.
 */
#include "data/Game.h"

#include "data/RankingManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/ui/Text.h"

namespace wl {

void Game::GenerarPuntos()
{
    puntosDB = Random::Range(0, 1500);
    if (puntosTXT) puntosTXT->text = std::to_string(puntosDB);
}

void Game::ActivarPanel()
{
    if (panelGO) panelGO->SetActive(true);
}

void Game::GuardarPuntosDB()
{
    RankingManager* ranking = rankingGO ? rankingGO->GetComponent<RankingManager>() : nullptr;
    // Returning here leaves the panel as it was and puntosDB intact; only the path that calls
    // InsertarPuntos hides it.
    if (!ranking) {
        Log::Error("Game on '" + name() + "': no RankingManager to store the score in");
        return;
    }
    ranking->InsertarPuntos(nombreTXT ? nombreTXT->text : std::string(), puntosDB);
    if (panelGO) panelGO->SetActive(false);
}

}  // namespace wl
