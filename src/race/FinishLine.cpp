/*
 * Turns trigger entries into race events: a Player sets a flag that GameController picks up in its
 * Update, an Enemy shortens the clock directly and is announced through onPenalty.
 */
#include "race/FinishLine.h"

#include "platform/core/Log.h"
#include "platform/core/Require.h"
#include "platform/physics/Collider.h"
#include "race/Chronometer.h"
#include "flags/StaticVars.h"

namespace wl {

void FinishLine::Start()
{
    chronometer = Require(ChronometerUI, "FinishLine.ChronometerUI").GetComponent<Chronometer>();
}

void FinishLine::OnTriggerEnter(Collider& other)
{
    GameObject& entrant = other.gameObject();
    if (entrant.CompareTag("Player")) {
        Log::Info("Pasando Player");
        StaticVars::RaceComplete = true;
    }
    // gameOver is set by GameController, not here, so an opponent entering before that update
    // still costs time.
    if (entrant.CompareTag("Enemy") && !StaticVars::gameOver) {
        Log::Info("Pasando Enemy");
        Require(chronometer, "FinishLine.chronometer").time -= kPenalty;
        // "Opponent3 Hornet" is the Hornet.
        const auto space = entrant.name.find(' ');
        // Drops the first word only; a name without a space is passed whole.
        onPenalty.Invoke(space == std::string::npos ? entrant.name : entrant.name.substr(space + 1));
    }
}

void FinishLine::RaceComplete() { StaticVars::RaceComplete = true; }

}  // namespace wl
