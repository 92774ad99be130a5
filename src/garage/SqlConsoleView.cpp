#include "garage/SqlConsoleView.h"

#include "data/ComandosSQL.h"
#include "platform/core/Log.h"
#include "platform/core/Require.h"
#include "platform/ui/Text.h"

#include <exception>

namespace wl {

void SqlConsoleView::Run(const std::string& title, const std::function<void(ComandosSQL&)>& command)
{
    auto& sql = Require(console, "SqlConsoleView.console");
    {
        LogCapture capture;
        try {
            sql.AbrirDB();
            command(sql);
        } catch (const std::exception& e) {
            Log::Error(std::string("SQL console: ") + e.what());
        }
        lines = capture.lines();
    }
    sql.CerrarDB();

    Require(txtTitle, "SqlConsoleView.txtTitle").text = title;
    std::string shown;
    const int count = static_cast<int>(lines.size());
    for (int i = 0; i < count && i < maxLines; ++i) shown += lines[static_cast<size_t>(i)] + "\n";
    if (count > maxLines) shown += "... " + std::to_string(count - maxLines) + " more lines in the log\n";
    if (count == 0) shown = "(nothing logged)";
    Require(txtOutput, "SqlConsoleView.txtOutput").text = shown;
}

}  // namespace wl
