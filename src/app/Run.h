#pragma once
#include "app/CommandLine.h"

namespace wl {

// Sets up the process (data folder, log, settings, random seed, scenes) and runs the game.
int Run(const CommandLine& options);

}  // namespace wl
