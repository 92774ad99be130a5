/*
 * Builds the score screen and wires its buttons to Game, RankingManager and ScoreListView. Game
 * receives the score text, the name text, the name panel and the ranking object; the other two
 * share that ranking object. Control runs from making a score, through the name panel, to the SAVE
 * handler, which stores, trims and redraws in that order.
 */
#include "scenes/ScoresScene.h"

#include "data/Game.h"
#include "data/RankingManager.h"
#include "garage/ScoreListView.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/MenuKit.h"
#include "scenes/UiKit.h"

namespace wl {

namespace {

using ui::Palette;

constexpr int kShownScores = 10;   // rows on the board
constexpr int kKeptScores = 100;   // scores the table keeps after each save
constexpr float kRowSpacing = 20;  // dp

// Makes the row that RankingManager receives as its template function. It is anchored to the top
// edge of its parent and reaches one row spacing down, with its four cells placed by fractions of
// the width.
GameObject& ScoreRowTemplate(Scene& s)
{
    auto& row = s.CreateGameObject("Score");
    row.layer = 5;
    RectTransform::Of(row).SetOffsets({0.f, 1.f}, {1.f, 1.f}, {0.f, -kRowSpacing}, {0.f, 0.f});
    // Five edges bound four cells: cell i runs from columns[i] to columns[i + 1], so the name (i =
    // 1) takes 14% to 56% of the row.
    const float columns[] = {0.f, 0.14f, 0.56f, 0.72f, 1.f};  // #, name, score, date
    for (int i = 0; i < 4; ++i)
        ui::AddText(ui::Place(s, row.transform(), "Cell", {columns[i], 0.f}, {columns[i + 1], 1.f}, {2.f, 0.f},
                              {-2.f, 0.f}),
                    "", ui::BodyTextSize);
    // The template is returned inactive, so a row has to be switched on before it can be seen.
    row.SetActive(false);
    return row;
}

}  // namespace

void BuildScoresScene(Scene& scene)
{
    MenuFrame f = BuildMenuFrame(scene, "SCORES");
    Transform& c = f.canvas->transform();

    // The board on the right.
    // The board on the right, the score maker on the left, both under the title bar.
    const float top = -8.f - ui::TouchSize - 8.f;
    auto& board = ui::Place(scene, c, "ScoreBoard", {0.4f, 0.f}, {1.f, 1.f}, {4.f, 8.f}, {-8.f, top});
    ui::AddImage(board, Palette::Panel, "panel");
    ui::AddText(ui::Place(scene, board.transform(), "BoardTitle", {0.f, 1.f}, {1.f, 1.f}, {8.f, -30.f}, {-8.f, -6.f}),
                "BEST SCORES", 16)
        .bold = true;
    auto& rows = ui::Stretch(scene, board.transform(), "ScoreRows", {8, 8}, {-8, -34});
    // The ranking object stands apart from the canvas; puntosPadre is what links it to the
    // ScoreRows area on the board.
    auto& rankingGo = scene.CreateGameObject("Ranking");
    auto& ranking = rankingGo.AddComponent<RankingManager>();
    ranking.puntosTemplate = ScoreRowTemplate;
    ranking.puntosPadre = &rows.transform();
    ranking.topRank = kShownScores;
    ranking.limiteRanking = kKeptScores;
    auto& list = rankingGo.AddComponent<ScoreListView>();
    list.ranking = &ranking;
    // The same constant sets the height of the template row, so rows placed at this spacing touch
    // without overlapping.
    list.rowSpacing = kRowSpacing;

    // The score maker on the left.
    auto& maker = ui::Place(scene, c, "ScoreMaker", {0.f, 0.f}, {0.4f, 1.f}, {8.f, 8.f}, {-4.f, top});
    ui::AddImage(maker, Palette::Panel, "panel");
    Transform& m = maker.transform();
    // Offsets here count down from the top of the panel: the score takes 8 to 76 dp, the first
    // button starts at 84, and the second starts 8 dp below the end of the first.
    auto& scoreGo = ui::Place(scene, m, "TxtScore", {0.f, 1.f}, {1.f, 1.f}, {8.f, -76.f}, {-8.f, -8.f});
    auto& score = ui::AddText(scoreGo, "0", 40);
    score.bold = true;
    score.color = Palette::Accent;
    auto& game = maker.AddComponent<Game>();
    game.puntosTXT = &score;
    game.rankingGO = &rankingGo;
    // The click handlers hold plain pointers to components of this scene, so they may run only
    // while those components exist.
    Game* g = &game;
    WithClick(f, ui::PlaceButton(scene, m, "BtnNewScore", "NEW SCORE", {0.f, 1.f}, {1.f, 1.f},
                                 {8.f, -84.f - ui::TouchSize}, {-8.f, -84.f}, Palette::Accent))
        .onClick.AddListener([g] { g->GenerarPuntos(); });
    Button* save = &WithClick(f, ui::PlaceButton(scene, m, "BtnEnterName", "SAVE SCORE", {0.f, 1.f}, {1.f, 1.f},
                                                 {8.f, -92.f - 2.f * ui::TouchSize}, {-8.f, -92.f - ui::TouchSize}));
    save->onClick.AddListener([g] { g->ActivarPanel(); });

    // The name-entry panel over everything.
    auto& panel = ui::FullScreen(scene, c, "NamePanel");
    ui::AddImage(panel, {0.f, 0.f, 0.f, 0.92f});
    auto& box = CenteredWidget(scene, panel.transform(), "NameBox", {0.5f, 0.5f}, {0, 0}, {360, 200});
    ui::AddImage(box, Palette::Panel, "panel");
    ui::AddText(CenteredWidget(scene, box.transform(), "NamePrompt", {0.5f, 1.f}, {0, -24}, {320, 28}), "Your name", 16);
    auto& fieldGo = CenteredWidget(scene, box.transform(), "NameInput", {0.5f, 0.5f}, {0, 10}, {320, ui::TouchSize});
    ui::AddImage(fieldGo, {1.f, 1.f, 1.f, 0.12f}, "button");
    auto& field = fieldGo.AddComponent<InputField>();
    field.characterLimit = 24;
    // The typed text and the placeholder fill the same rectangle, inset by 10 dp at both sides, so
    // a name starts exactly where the hint stood.
    field.textComponent = &ui::AddText(ui::Stretch(scene, fieldGo.transform(), "NameText", {10, 0}, {-10, 0}), "",
                                       ui::ButtonTextSize, Palette::TextLight, false);
    field.placeholder = &ui::AddText(ui::Stretch(scene, fieldGo.transform(), "NamePlaceholder", {10, 0}, {-10, 0}),
                                     "Type a name", ui::ButtonTextSize, {1.f, 1.f, 1.f, 0.4f}, false);
    // Game gets the Text that the field types into, not the InputField itself.
    game.nombreTXT = field.textComponent;
    // The field takes the typing as soon as the panel opens, its caret showing.
    InputField* nameField = &field;
    // This is the second listener on SAVE SCORE, added after the one that calls ActivarPanel.
    save->onClick.AddListener([nameField] { nameField->ActivateInputField(); });
    game.panelGO = &panel;
    RankingManager* r = &ranking;
    ScoreListView* view = &list;
    WithClick(f, CenteredButton(scene, box.transform(), "BtnSave", "SAVE", {0.5f, 0.f}, {0, 34}, {160, ui::TouchSize},
                                Palette::Accent, ui::ButtonTextSize))
        .onClick.AddListener([g, r, view] {
            // Saving comes first so that the new score takes part in the trimming, and the list is
            // shown last so that it reflects both steps.
            g->GuardarPuntosDB();
            r->BorrarPuntosExtra();
            view->Show();
        });
    panel.SetActive(false);
}

}  // namespace wl
