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
#include "scenes/GarageScene.h"
#include "scenes/UiKit.h"

namespace wl {

namespace {

using ui::Palette;

constexpr int kShownScores = 10;   // rows on the board
constexpr int kKeptScores = 100;   // scores the table keeps after each save
constexpr float kRowSpacing = 40;  // reference pixels

GameObject& ScoreRowTemplate(Scene& s)
{
    auto& row = s.CreateGameObject("Score");
    row.layer = 5;
    RectTransform::Of(row).SetAnchored({0.5f, 1.f}, {0, -20}, {620, 38});
    const std::pair<float, float> cells[] = {{-250, 80}, {-70, 260}, {110, 100}, {230, 160}};  // x, width
    for (const auto& [x, width] : cells)
        ui::AddText(CenteredWidget(s, row.transform(), "Cell", {0.5f, 0.5f}, {x, 0}, {width, 38}), "", 24);
    row.SetActive(false);
    return row;
}

}  // namespace

void BuildScoresScene(Scene& scene)
{
    MenuFrame f = BuildMenuFrame(scene, "SCORES");
    Transform& c = f.canvas->transform();

    // The board on the right.
    auto& board = CenteredWidget(scene, c, "ScoreBoard", {1.f, 0.5f}, {-350, -20}, {660, 540});
    ui::AddImage(board, Palette::Panel, "panel");
    ui::AddText(CenteredWidget(scene, board.transform(), "BoardTitle", {0.5f, 1.f}, {0, -34}, {600, 44}), "BEST SCORES",
                28)
        .bold = true;
    auto& rows = ui::Stretch(scene, board.transform(), "ScoreRows", {20, 20}, {-20, -70});
    auto& rankingGo = scene.CreateGameObject("Ranking");
    auto& ranking = rankingGo.AddComponent<RankingManager>();
    ranking.puntosTemplate = ScoreRowTemplate;
    ranking.puntosPadre = &rows.transform();
    ranking.topRank = kShownScores;
    ranking.limiteRanking = kKeptScores;
    auto& list = rankingGo.AddComponent<ScoreListView>();
    list.ranking = &ranking;
    list.rowSpacing = kRowSpacing;

    // The score maker on the left.
    auto& maker = CenteredWidget(scene, c, "ScoreMaker", {0.f, 0.5f}, {300, -20}, {520, 540});
    ui::AddImage(maker, Palette::Panel, "panel");
    Transform& m = maker.transform();
    auto& scoreGo = CenteredWidget(scene, m, "TxtScore", {0.5f, 1.f}, {0, -110}, {460, 120});
    auto& score = ui::AddText(scoreGo, "0", 96);
    score.bold = true;
    score.color = Palette::Accent;
    auto& game = maker.AddComponent<Game>();
    game.puntosTXT = &score;
    game.rankingGO = &rankingGo;
    Game* g = &game;
    WithClick(f, CenteredButton(scene, m, "BtnNewScore", "NEW SCORE", {0.5f, 1.f}, {0, -240}, {320, 72},
                                Palette::Accent))
        .onClick.AddListener([g] { g->GenerarPuntos(); });
    WithClick(f, CenteredButton(scene, m, "BtnEnterName", "SAVE SCORE", {0.5f, 1.f}, {0, -330}, {320, 72}))
        .onClick.AddListener([g] { g->ActivarPanel(); });

    // The name-entry panel over everything.
    auto& panel = ui::Stretch(scene, c, "NamePanel");
    ui::AddImage(panel, {0.f, 0.f, 0.f, 0.7f});
    auto& box = CenteredWidget(scene, panel.transform(), "NameBox", {0.5f, 0.5f}, {0, 0}, {640, 320});
    ui::AddImage(box, Palette::Panel, "panel");
    ui::AddText(CenteredWidget(scene, box.transform(), "NamePrompt", {0.5f, 1.f}, {0, -50}, {560, 50}), "Your name", 32);
    auto& fieldGo = CenteredWidget(scene, box.transform(), "NameInput", {0.5f, 0.5f}, {0, 10}, {520, 70});
    ui::AddImage(fieldGo, {1.f, 1.f, 1.f, 0.12f}, "button");
    auto& field = fieldGo.AddComponent<InputField>();
    field.characterLimit = 24;
    field.textComponent = &ui::AddText(ui::Stretch(scene, fieldGo.transform(), "NameText", {16, 0}, {-16, 0}), "",
                                       32, Palette::TextLight, false);
    field.placeholder = &ui::AddText(ui::Stretch(scene, fieldGo.transform(), "NamePlaceholder", {16, 0}, {-16, 0}),
                                     "Type a name", 32, {1.f, 1.f, 1.f, 0.4f}, false);
    game.nombreTXT = field.textComponent;
    game.panelGO = &panel;
    RankingManager* r = &ranking;
    ScoreListView* view = &list;
    WithClick(f, CenteredButton(scene, box.transform(), "BtnSave", "SAVE", {0.5f, 0.f}, {0, 60}, {260, 70},
                                Palette::Accent))
        .onClick.AddListener([g, r, view] {
            g->GuardarPuntosDB();
            r->BorrarPuntosExtra();
            view->Show();
        });
    panel.SetActive(false);
}

}  // namespace wl
