/*
 * Builds a score list on screen from a RankingManager's data and template. Show marks the old rows
 * for destruction, has the manager reload its rankings, then clones the template once per entry
 * and fills the clone's labels. The clones are kept in rows_, which Rows reads back without those
 * already due to be destroyed.
 */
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
    // UTC, so the text doesn't depend on the machine's time zone.
    gmtime_r(&t, &parts);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M", &parts);
    return buffer;
}

}  // namespace

std::string ScoreListView::ShownName(const std::string& name, size_t limit)
{
    // One line of at most `limit` characters: control characters become spaces, a
    // longer name ends in an ellipsis, and no UTF-8 sequence is split.
    std::string out;
    size_t shown = 0;
    for (size_t i = 0; i < name.size();) {
        size_t len = 1;
        while (i + len < name.size() && (static_cast<unsigned char>(name[i + len]) & 0xC0) == 0x80) ++len;
        // Tested before a character is added, so the ellipsis appears only when one more exists:
        // with limit 3, "abc" stays whole and "abcd" becomes "abc…".
        if (shown == limit) return out + "\u2026";
        const unsigned char c = static_cast<unsigned char>(name[i]);
        out += c < 0x20 || c == 0x7f ? std::string(" ") : name.substr(i, len);
        ++shown;
        i += len;
    }
    return out;
}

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
    // With topRank 10 and 4 scores, 4 rows; with no scores, none.
    const int count = std::min<int>(manager.topRank, static_cast<int>(manager.rankings.size()));
    for (int i = 0; i < count; ++i) {
        const Ranking& r = manager.rankings[static_cast<size_t>(i)];
        GameObject& row = scene().Instantiate(manager.puntosTemplate);
        row.name += "(Clone)";
        row.transform().SetParent(&parent, true);
        // Row 0 keeps the template's place and row i sits i spacings lower: at spacing 30, row 2
        // is 60 down.
        if (auto* rect = row.GetComponent<RectTransform>()) rect->anchoredPosition.y -= rowSpacing * static_cast<float>(i);
        const std::string cells[] = {"#" + std::to_string(i + 1), ShownName(r.Name, nameLength), std::to_string(r.Score), DateText(r.Date)};
        std::vector<Text*> texts = row.GetComponentsInChildren<Text>(true);
        // Cells are matched by order among the children; a template with fewer labels just drops
        // the last values.
        for (size_t c = 0; c < texts.size() && c < std::size(cells); ++c) texts[c]->text = cells[c];
        row.SetActive(true);
        rows_.push_back(&row);
    }
}

}  // namespace wl
