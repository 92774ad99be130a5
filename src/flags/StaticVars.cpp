#include "flags/StaticVars.h"

namespace wl {

void StaticVars::RestoreVars()
{
    start = false;
    gameOver = false;
    playerDestroyed = false;
    OutOfTime = false;
    RaceComplete = false;
}

}  // namespace wl
