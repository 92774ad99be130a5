#include "garage/ScoreListView.h"

#include "data/RankingManager.h"
#include "platform/core/Require.h"
#include "platform/core/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <ctime>

namespace wl {

namespace {

std::string DateText(const Ranking::DateTime& date)
{
    const std::time_t t = std::chrono::system_clock::to_time_t(date);
    std::tm parts{};
    gmtime_r(&t, &parts);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M", &parts);
    return buffer;
}

}  // namespace

std::vector<GameObject*> ScoreListView::Rows() const
{
    std::vector<GameObject*> live;
    for (GameObject* row : rows_)
        if (!row->destroyPending()) live.push_back(row);
    return live;
}

void ScoreListView::Show()
{
    auto& manager = Require(ranking, "ScoreListView.ranking");
    for (GameObject* row : Rows()) Destroy(*row);
    rows_.clear();
    manager.MostrarRanking();
    if (!manager.puntosTemplate) throw MissingReference("RankingManager.puntosTemplate");
    auto& parent = Require(manager.puntosPadre, "RankingManager.puntosPadre");
    const int count = std::min<int>(manager.topRank, static_cast<int>(manager.rankings.size()));
    for (int i = 0; i < count; ++i) {
        const Ranking& r = manager.rankings[static_cast<size_t>(i)];
        GameObject& row = scene().Instantiate(manager.puntosTemplate);
        row.name += "(Clone)";
        row.transform().SetParent(&parent, true);
        if (auto* rect = row.GetComponent<RectTransform>()) rect->anchoredPosition.y -= rowSpacing * static_cast<float>(i);
        const std::string cells[] = {"#" + std::to_string(i + 1), r.Name, std::to_string(r.Score), DateText(r.Date)};
        std::vector<Text*> texts = row.GetComponentsInChildren<Text>(true);
        for (size_t c = 0; c < texts.size() && c < std::size(cells); ++c) texts[c]->text = cells[c];
        row.SetActive(true);
        rows_.push_back(&row);
    }
}

}  // namespace wl
