/*
 * Gathers the CarController of each direct child that has one, then counts the destroyed cars
 * afresh on each request. The list holds plain pointers, so the cars must stay alive while it is
 * used.
 */
#include "race/Opponents.h"

#include "platform/core/Log.h"
#include "vehicles/CarController.h"

namespace wl {

void Opponents::Start() { LoadOpponentsList(); }

void Opponents::LoadOpponentsList()
{
    for (Transform* child : transform().children())
        if (auto* car = child->gameObject().GetComponent<CarController>()) opponents.push_back(car);
}

int Opponents::GetOpponentsDestroyed() const
{
    int n = 0;
    for (CarController* car : opponents) n += car->destroyed ? 1 : 0;
    return n;
}

void Opponents::WithForLoop() const
{
    std::string line = "For loop: ";
    for (Transform* child : transform().children()) line += child->gameObject().name + " ";
    Log::Info(line);
}

}  // namespace wl
