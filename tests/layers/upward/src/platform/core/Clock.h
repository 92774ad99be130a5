#pragma once
// The engine reaching up into the game: the layer check must reject this.
#include "race/Countdown.h"
