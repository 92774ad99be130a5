/*
 * Runs one database command and presents what it produced. Run captures the log while the command
 * works, then shows either the rows left in the console's lastResult or the captured lines. The
 * table is a window onto lastResult: firstRow is its top, Scroll moves it, and ShowTable clamps it
 * and rewrites the cells. Nothing is copied from the result, so scrolling reads whatever the last
 * command left there.
 */
#include "garage/SqlConsoleView.h"

#include "data/ComandosSQL.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Require.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <exception>

namespace wl {

namespace {

// A cell's text cut to the characters its width holds, with an ellipsis.
std::string Fit(const std::string& text, const Text& cell)
{
    const Vec2 screen = Input::screenSize();
    const Canvas* canvas = Canvas::RootOf(cell.gameObject());
    const float scale = canvas ? canvas->ScaleFactor(screen) : 1.f;
    // The screen rectangle is in pixels; dividing by the canvas scale brings it to the units of
    // fontSize.
    const float width = RectTransform::ScreenRectOf(cell.gameObject(), screen).width / scale;  // layout units
    // DejaVu Sans averages under 0.62 em a character in mixed text.
    const size_t fits = static_cast<size_t>(std::max(1.f, width / (static_cast<float>(cell.fontSize) * 0.62f)));
    // The limit counts bytes, so accented text is cut a little sooner. At width 130 and font size
    // 20 about 10 fit: 12 letters become 9 and an ellipsis.
    if (text.size() <= fits) return text;
    size_t cut = fits > 1 ? fits - 1 : 0;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
    return text.substr(0, cut) + "\u2026";
}

// Left edges of the table's columns (and the right edge of the last), as shares of
// its width: the first column, usually an id, narrow when there are several.
std::vector<float> ColumnEdges(size_t columns)
{
    switch (columns) {
    case 0:
    case 1: return {0.f, 1.f};
    case 2: return {0.f, 0.3f, 1.f};
    case 3: return {0.f, 0.2f, 0.6f, 1.f};
    // Four columns are the most that get a place; PlaceColumn leaves cells past the last edge
    // where they are.
    default: return {0.f, 0.16f, 0.52f, 0.76f, 1.f};
    }
}

void PlaceColumn(Text& cell, size_t column, const std::vector<float>& edges)
{
    // n columns have n + 1 edges, so a column needs an edge on its right as well.
    if (column + 1 >= edges.size()) return;
    if (auto* rt = cell.gameObject().GetComponent<RectTransform>())
        rt->SetOffsets({edges[column], 0.f}, {edges[column + 1], 1.f}, {2.f, 0.f}, {-2.f, 0.f});
}

}  // namespace

void SqlConsoleView::Run(const std::string& title, const std::function<void(ComandosSQL&)>& command)
{
    auto& sql = Require(console, "SqlConsoleView.console");
    // Cleared first, so a command that reads nothing doesn't show the rows of the one before.
    sql.lastResult = {};
    {
        LogCapture capture;
        try {
            sql.AbrirDB();
            command(sql);
        } catch (const std::exception& e) {
            // Rows read before the failure are dropped: with no columns left, the output label
            // appears and shows the error.
            sql.lastResult = {};
            Log::Error(std::string("SQL console: ") + e.what());
        }
        // Taken after the catch, so the error line is among them, and before the capture goes out
        // of scope.
        lines = capture.lines();
    }
    // Reached after a caught error too, so a failed command doesn't leave the database open.
    sql.CerrarDB();

    Require(txtTitle, "SqlConsoleView.txtTitle").text = title;
    std::string shown;
    const int count = static_cast<int>(lines.size());
    for (int i = 0; i < count && i < maxLines; ++i) shown += lines[static_cast<size_t>(i)] + "\n";
    // With 15 lines and maxLines 12, the first 12 are followed by "... 3 more lines in the log".
    if (count > maxLines) shown += "... " + std::to_string(count - maxLines) + " more lines in the log\n";
    if (count == 0) shown = "(nothing logged)";
    // Rows go in the table; the log lines only when the command read none.
    auto& output = Require(txtOutput, "SqlConsoleView.txtOutput");
    output.text = shown;
    output.gameObject().SetActive(sql.lastResult.columns.empty());
    firstRow = 0;
    ShowTable();
}

void SqlConsoleView::Scroll(int rows)
{
    firstRow += rows;
    ShowTable();
}

void SqlConsoleView::ShowTable()
{
    const ComandosSQL::ResultTable& table = Require(console, "SqlConsoleView.console").lastResult;
    const int visible = static_cast<int>(rowCells.size());
    const int total = static_cast<int>(table.rows.size());
    // Keeps the last page full: 25 rows with 6 visible stop at firstRow 19, shown as "20-25 of
    // 25". When all rows fit, it stays 0.
    firstRow = std::clamp(firstRow, 0, std::max(0, total - visible));
    const std::vector<float> edges = ColumnEdges(std::min(table.columns.size(), headerCells.size()));
    for (size_t c = 0; c < headerCells.size(); ++c) {
        Text* cell = headerCells[c];
        if (!cell) continue;
        // Placed before the text is set, because Fit measures the cell's width.
        PlaceColumn(*cell, c, edges);
        cell->text = c < table.columns.size() ? Fit(table.columns[c], *cell) : "";
        cell->gameObject().SetActive(!cell->text.empty());
    }
    for (int r = 0; r < visible; ++r) {
        const int row = firstRow + r;
        for (size_t c = 0; c < rowCells[static_cast<size_t>(r)].size(); ++c) {
            Text* cell = rowCells[static_cast<size_t>(r)][c];
            if (!cell) continue;
            PlaceColumn(*cell, c, edges);
            // Rows may be shorter than the header or run out before the window does; such cells
            // are blanked and hidden, clearing what an earlier page left.
            const bool has = row < total && c < table.rows[static_cast<size_t>(row)].size();
            cell->text = has ? Fit(table.rows[static_cast<size_t>(row)][c], *cell) : "";
            cell->gameObject().SetActive(!cell->text.empty());
        }
    }
    if (txtRange) {
        txtRange->text = total == 0 ? (table.columns.empty() ? "" : "no rows")
                                    : std::to_string(firstRow + 1) + "-" +
                                          std::to_string(std::min(total, firstRow + visible)) + " of " +
                                          std::to_string(total);
        txtRange->gameObject().SetActive(!txtRange->text.empty());
    }
}

}  // namespace wl
