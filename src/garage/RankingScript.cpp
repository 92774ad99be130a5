/*
 * Fills one results row by writing five ready-made strings into the labels of its five cells.
 */
#include "garage/RankingScript.h"

#include "platform/core/GameObject.h"
#include "platform/core/Require.h"
#include "platform/ui/Text.h"

namespace wl {

namespace {

void SetCell(GameObject* cell, const char* what, const std::string& text)
{
    // Two checks under one name: the cell object must be set, and it must carry a Text. The name
    // tells which cell of the row is wrongly wired.
    Require(Require(cell, what).GetComponent<Text>(), what).text = text;
}

}  // namespace

void RankingScript::PonerPuntos(const std::string& pos, const std::string& carName, const std::string& timeRemaining,
                                const std::string& health, const std::string& destroyedCars)
{
    SetCell(Posicion, "RankingScript.Posicion", pos);
    SetCell(CarName, "RankingScript.CarName", carName);
    SetCell(TimeRemaining, "RankingScript.TimeRemaining", timeRemaining);
    SetCell(Health, "RankingScript.Health", health);
    SetCell(DestroyedCars, "RankingScript.DestroyedCars", destroyedCars);
}

}  // namespace wl
