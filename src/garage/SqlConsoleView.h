#pragma once
#include "platform/core/Component.h"

#include <functional>
#include <string>
#include <vector>

namespace wl {

class ComandosSQL;
class Text;

// Shows on screen what one SQL console command writes to the debug log: opens the
// sample database, runs the command, closes it, and puts the title and the lines
// it logged (or the error that ended it) into the output label.
class SqlConsoleView : public Component {
public:
    // Runs one command; the lines it logged are also kept in `lines`.
    void Run(const std::string& title, const std::function<void(ComandosSQL&)>& command);

    ComandosSQL* console = nullptr;
    Text* txtTitle = nullptr;
    Text* txtOutput = nullptr;
    int maxLines = 18;  // lines that fit the output label; the rest are summarised

    std::vector<std::string> lines;  // logged by the last command
};

}  // namespace wl
