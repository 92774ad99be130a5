/*
 * Builds a screen where each query button runs one command on a ComandosSQL component and shows
 * the outcome in an output panel. The commands are a local table of titles and functions; a click
 * passes a copy of both to SqlConsoleView::Run. The view holds pointers to the console, the title,
 * the text and the table cells made here, so they must all belong to the same scene. The insert
 * command also reads the name field.
 */
#include "scenes/SqlConsoleScene.h"

#include "data/ComandosSQL.h"
#include "garage/SqlConsoleView.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "scenes/MenuKit.h"
#include "scenes/UiKit.h"

#include <functional>
#include <string>

namespace wl {

void BuildSqlConsoleScene(Scene& scene)
{
    MenuFrame f = BuildMenuFrame(scene, "SQL CONSOLE");
    Transform& c = f.canvas->transform();

    auto& consoleGo = scene.CreateGameObject("ComandosSQL");
    auto& console = consoleGo.AddComponent<ComandosSQL>();

    // The queries in two columns on the left; on the right the output, and under it
    // the labelled name field that INSERT uses.
    const float top = -8.f - ui::TouchSize - 8.f;
    // The bottom edge leaves room for the name field and its label: the field ends at 8 +
    // TouchSize, the label 22 dp above that, and the panel starts 4 dp higher still.
    auto& out = ui::Place(scene, c, "Output", {0.5f, 0.f}, {1.f, 1.f}, {4.f, 8.f + ui::TouchSize + 26.f}, {-8.f, top});
    ui::AddImage(out, {0.f, 0.f, 0.f, 0.55f}, "panel");
    // The query's title with the scroll buttons, the column headers, five rows and
    // which rows they are.
    auto& title = ui::AddText(ui::Place(scene, out.transform(), "TxtQuery", {0.f, 1.f}, {1.f, 1.f}, {8.f, -52.f},
                                        {-128.f, -4.f}),
                              "", ui::BodyTextSize + 1, ui::Palette::Accent, false);
    title.bold = true;
    auto& up = WithClick(f, ui::PlaceButton(scene, out.transform(), "BtnRowsUp", "UP", {1.f, 1.f}, {1.f, 1.f},
                                            {-124.f, -52.f}, {-66.f, -4.f}, ui::Palette::ButtonFace, 14));
    auto& down = WithClick(f, ui::PlaceButton(scene, out.transform(), "BtnRowsDown", "DOWN", {1.f, 1.f},
                                              {1.f, 1.f}, {-62.f, -52.f}, {-4.f, -4.f}, ui::Palette::ButtonFace, 14));
    // The plain text and the table below cover the same area. At first only this text shows, since
    // every table cell starts inactive.
    auto& text = ui::AddText(ui::Stretch(scene, out.transform(), "TxtOutput", {8, 6}, {-8, -56}),
                             "Choose a query on the left.", ui::BodyTextSize, ui::Palette::TextLight, false);
    text.alignment = TextAnchor::UpperLeft;
    auto& view = consoleGo.AddComponent<SqlConsoleView>();
    // The queries below name at most four columns; one that needs more would need more cells.
    constexpr int kColumns = 4;
    constexpr int kRows = 5;
    constexpr float kRowHeight = 18.f;  // dp
    // Makes one table line and returns its cells from left to right. The top parameter is measured
    // from the upper edge of the output panel and hides the outer top, which belongs to the
    // canvas.
    auto tableRow = [&](const std::string& name, float top, bool header) {
        auto& row = ui::Place(scene, out.transform(), name, {0.f, 1.f}, {1.f, 1.f}, {6.f, top - kRowHeight},
                              {-6.f, top});
        std::vector<Text*> cells;
        for (int c = 0; c < kColumns; ++c) {
            // Each cell starts at the full width of the row. No column positions are set here, so
            // cells switched on as they are would lie on top of each other.
            auto& cell = ui::AddText(ui::Place(scene, row.transform(), name + "Cell" + std::to_string(c), {0.f, 0.f},
                                               {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f}),
                                     "", ui::BodyTextSize, header ? ui::Palette::Accent : ui::Palette::TextLight,
                                     false);
            cell.bold = header;
            cell.gameObject().SetActive(false);
            cells.push_back(&cell);
        }
        return cells;
    };
    view.headerCells = tableRow("TableHeader", -54.f, true);
    // Row r starts at -74 - 18r: the first covers -74 to -92 and the fifth -146 to -164. The range
    // text then begins at -166, so changing the row count or height moves it along.
    for (int r = 0; r < kRows; ++r)
        view.rowCells.push_back(tableRow("TableRow" + std::to_string(r), -74.f - kRowHeight * r, false));
    auto& range = ui::AddText(ui::Place(scene, out.transform(), "TxtRows", {0.f, 1.f}, {1.f, 1.f},
                                        {8.f, -76.f - kRowHeight * kRows - 18.f}, {-8.f, -76.f - kRowHeight * kRows}),
                              "", ui::BodyTextSize, ui::Palette::TextLight, false);
    range.gameObject().SetActive(false);
    view.txtRange = &range;
    SqlConsoleView* scroller = &view;
    // One click moves by a whole page of kRows lines, negative for up, so no row is skipped
    // between pages.
    up.onClick.AddListener([scroller] { scroller->Scroll(-kRows); });
    down.onClick.AddListener([scroller] { scroller->Scroll(kRows); });
    view.console = &console;
    view.txtTitle = &title;
    view.txtOutput = &text;
    SqlConsoleView* v = &view;

    // A name for INSERT.
    ui::AddText(ui::Place(scene, c, "MediaTypeLabel", {0.5f, 0.f}, {1.f, 0.f}, {8.f, 8.f + ui::TouchSize + 2.f},
                          {-8.f, 8.f + ui::TouchSize + 22.f}),
                "Name for Insert media type", ui::BodyTextSize, ui::Palette::TextLight, false)
        .bold = true;
    auto& fieldGo = ui::Place(scene, c, "MediaTypeInput", {0.5f, 0.f}, {1.f, 0.f}, {4.f, 8.f}, {-8.f, 8.f + ui::TouchSize});
    ui::AddImage(fieldGo, {1.f, 1.f, 1.f, 0.12f}, "button");
    auto& field = fieldGo.AddComponent<InputField>();
    field.characterLimit = 40;
    field.textComponent = &ui::AddText(ui::Stretch(scene, fieldGo.transform(), "MediaTypeInputText", {10, 0}, {-10, 0}),
                                       "", ui::ButtonTextSize, ui::Palette::TextLight, false);
    field.placeholder = &ui::AddText(ui::Stretch(scene, fieldGo.transform(), "MediaTypePlaceholder", {10, 0}, {-10, 0}),
                                     "New media type name", ui::ButtonTextSize, {1.f, 1.f, 1.f, 0.4f}, false);
    // The insert command keeps this pointer and reads the text when it runs, so it uses what is in
    // the field at the click.
    InputField* name = &field;

    using Command = std::function<void(ComandosSQL&)>;
    const std::pair<std::string, Command> commands[] = {
        {"Media types",
         [](ComandosSQL& s) { s.ComandoSelect("MediaTypeId, Name, MediaTypeId", "media_types"); }},
        {"Customers in Canada",
         [](ComandosSQL& s) { s.ComandoWHERE("CustomerId, FirstName, CustomerId", "customers", "Country", "=", "Canada"); }},
        {"Canada, city with an o",
         [](ComandosSQL& s) {
             // After the four columns and the table come two conditions, each given as column,
             // operator and value. The % signs are SQL wildcards, so the o may stand anywhere in
             // the city.
             s.ComandoWHERE_AND("CustomerId", "FirstName", "LastName", "City", "customers", "Country", "=", "Canada",
                                "City", "LIKE", "%o%");
         }},
        {"Invoices over 2, by total",
         [](ComandosSQL& s) {
             // The second condition holds for every positive id, which leaves the test on Total to
             // decide; desc puts the largest totals first.
             s.ComandoWHERE_AND_ORDER_BY("InvoiceId", "BillingCity", "BillingCountry", "Total", "invoices", "Total",
                                         ">", "2", "InvoiceId", ">", "0", "Total", "desc");
         }},
        {"Customers in Spain or Norway",
         [](ComandosSQL& s) {
             s.ComandoIN("CustomerId", "FirstName", "LastName", "Country", "customers", "Country", "Spain", "Norway");
         }},
        {"How many in Canada", [](ComandosSQL& s) { s.FuncCOUNT(); }},
        {"Average invoice", [](ComandosSQL& s) { s.FuncAVG(); }},
        {"Insert media type",
         [name](ComandosSQL& s) {
             // The select comes after the insert so that the new row can be in the list. AbrirDB
             // is called between the two statements; the commands with a single statement don't
             // call it here.
             s.INSERT(name->text);
             s.AbrirDB();
             s.ComandoSelect("MediaTypeId, Name, MediaTypeId", "media_types");
         }},
        {"Delete media type 11", [](ComandosSQL& s) { s.DELETE(); }},
    };
    int i = 0;
    for (const auto& [label, command] : commands) {
        // Buttons fill two columns row by row. For i = 5, i / 2 is row 2 and the odd index picks
        // the right column, so the button starts two button steps below top at a quarter of the
        // width.
        const float y = top - (ui::TouchSize + 4.f) * static_cast<float>(i / 2);
        const float left = i % 2 == 0 ? 0.f : 0.25f;
        // The inner edges are inset by 2 dp on each side, which leaves a 4 dp gap between the
        // columns.
        auto& button = WithClick(
            f, ui::PlaceButton(scene, c, "BtnQuery" + std::to_string(i), label, {left, 1.f}, {left + 0.25f, 1.f},
                               {i % 2 == 0 ? 8.f : 2.f, y - ui::TouchSize}, {i % 2 == 0 ? -2.f : -4.f, y},
                               ui::Palette::ButtonFace, 14));
        // The commands array ends with this function while the listener runs later, so the
        // listener needs its own copies of the title and the function.
        std::string title = label;
        Command run = command;
        button.onClick.AddListener([v, title, run] { v->Run(title, run); });
        ++i;
    }
}

}  // namespace wl
