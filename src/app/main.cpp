// wreckline: the game's entry point. Parses the command line, sets up the log,
// the data folder and the settings store, then runs the first scene in a window
// or headless.
#include "app/CommandLine.h"
#include "app/Run.h"
#include "platform/core/Engine.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    wl::EngineScope engine;  // the game's services, for as long as it runs
    wl::CommandLine options;
    if (int code = wl::ParseCommandLine(argc, argv, options); code >= 0) return code;
    try {
        return wl::Run(options);
    } catch (const std::exception& e) {
        // The scenes are unloaded by now; end with the cause, not a crash.
        std::cerr << "wreckline: " << e.what() << "\n";
        return 1;
    }
}
