#include "scenes/SqlConsoleScene.h"

#include "data/ComandosSQL.h"
#include "garage/SqlConsoleView.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "scenes/GarageScene.h"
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

    auto& out = CenteredWidget(scene, c, "Output", {1.f, 0.5f}, {-400, -30}, {760, 590});
    ui::AddImage(out, {0.f, 0.f, 0.f, 0.55f}, "panel");
    auto& title = ui::AddText(CenteredWidget(scene, out.transform(), "TxtQuery", {0.5f, 1.f}, {0, -30}, {720, 44}), "", 24,
                              ui::Palette::Accent, false);
    auto& text = ui::AddText(ui::Stretch(scene, out.transform(), "TxtOutput", {20, 20}, {-20, -60}),
                             "Choose a query on the left.", 20, ui::Palette::TextLight, false);
    text.alignment = TextAnchor::UpperLeft;
    auto& view = consoleGo.AddComponent<SqlConsoleView>();
    view.console = &console;
    view.txtTitle = &title;
    view.txtOutput = &text;
    SqlConsoleView* v = &view;

    // A name for INSERT.
    auto& fieldGo = CenteredWidget(scene, c, "MediaTypeInput", {0.f, 0.f}, {230, 60}, {400, 60});
    ui::AddImage(fieldGo, {1.f, 1.f, 1.f, 0.12f}, "button");
    auto& field = fieldGo.AddComponent<InputField>();
    field.characterLimit = 40;
    field.textComponent = &ui::AddText(ui::Stretch(scene, fieldGo.transform(), "MediaTypeInputText", {14, 0}, {-14, 0}),
                                       "", 24, ui::Palette::TextLight, false);
    field.placeholder = &ui::AddText(ui::Stretch(scene, fieldGo.transform(), "MediaTypePlaceholder", {14, 0}, {-14, 0}),
                                     "New media type name", 24, {1.f, 1.f, 1.f, 0.4f}, false);
    InputField* name = &field;

    using Command = std::function<void(ComandosSQL&)>;
    const std::pair<std::string, Command> commands[] = {
        {"Media types",
         [](ComandosSQL& s) { s.ComandoSelect("MediaTypeId, Name, MediaTypeId", "media_types"); }},
        {"Customers in Canada",
         [](ComandosSQL& s) { s.ComandoWHERE("CustomerId, FirstName, CustomerId", "customers", "Country", "=", "Canada"); }},
        {"Canada, city with an o",
         [](ComandosSQL& s) {
             s.ComandoWHERE_AND("CustomerId", "FirstName", "LastName", "City", "customers", "Country", "=", "Canada",
                                "City", "LIKE", "%o%");
         }},
        {"Invoices over 2, by total",
         [](ComandosSQL& s) {
             s.ComandoWHERE_AND_ORDER_BY("InvoiceId", "BillingCity", "BillingCountry", "Total", "invoices", "Total",
                                         ">", "2", "InvoiceId", ">", "0", "Total", "desc");
         }},
        {"Customers in Spain or Norway",
         [](ComandosSQL& s) {
             s.ComandoIN("CustomerId", "FirstName", "LastName", "Country", "customers", "Country", "Spain", "Norway");
         }},
        {"Count of Canadian customers", [](ComandosSQL& s) { s.FuncCOUNT(); }},
        {"Average invoice", [](ComandosSQL& s) { s.FuncAVG(); }},
        {"Insert media type",
         [name](ComandosSQL& s) {
             s.INSERT(name->text);
             s.AbrirDB();
             s.ComandoSelect("MediaTypeId, Name, MediaTypeId", "media_types");
         }},
        {"Delete media type 11", [](ComandosSQL& s) { s.DELETE(); }},
    };
    int i = 0;
    for (const auto& [label, command] : commands) {
        const float y = -120.f - 56.f * static_cast<float>(i);
        auto& button = WithClick(f, CenteredButton(scene, c, "BtnQuery" + std::to_string(i), label, {0.f, 1.f},
                                                   {230, y}, {400, 50}, ui::Palette::ButtonFace, 22));
        std::string title = label;
        Command run = command;
        button.onClick.AddListener([v, title, run] { v->Run(title, run); });
        ++i;
    }
}

}  // namespace wl
