#pragma once
#include "platform/core/Component.h"

#include <functional>
#include <string>
#include <vector>

namespace wl {

class ComandosSQL;
class Text;

// Shows on screen what one SQL console command reads: opens the sample database,
// runs the command, closes it, and puts the title and the rows it read into a
// table with column headers that scrolls (or, for a command that reads no rows,
// the lines it logged or the error that ended it into the output label).
class SqlConsoleView : public Component {
public:
    // Runs one command; the lines it logged are also kept in `lines`.
    void Run(const std::string& title, const std::function<void(ComandosSQL&)>& command);
    // Moves the table by `rows` (negative: up), within the rows read.
    void Scroll(int rows);

    ComandosSQL* console = nullptr;
    Text* txtTitle = nullptr;
    Text* txtOutput = nullptr;
    Text* txtRange = nullptr;                  // "1-6 of 25"
    std::vector<Text*> headerCells;            // one per table column shown
    std::vector<std::vector<Text*>> rowCells;  // the visible rows, each with its cells
    int maxLines = 12;  // logged lines that fit the output label; the rest are summarised

    std::vector<std::string> lines;  // logged by the last command
    int firstRow = 0;                // index of the top visible row

private:
    void ShowTable();
};

}  // namespace wl
