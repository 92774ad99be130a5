#pragma once
#include "platform/core/Component.h"

#include <cstddef>
#include <string>
#include <vector>

namespace wl {

class RankingManager;

// Draws the legacy score list of a RankingManager with the manager's own template,
// parent and topRank: reloads the scores, best first, and shows at most topRank
// rows, each "#pos", name, score and date in the template's text cells.
class ScoreListView : public Component {
public:
    void Start() override { Show(); }
    void Show();

    // The rows shown now (copies of the template, named after it with "(Clone)").
    std::vector<GameObject*> Rows() const;

    RankingManager* ranking = nullptr;
    float rowSpacing = 0.f;  // reference pixels between the tops of two rows
    size_t nameLength = 24;  // characters of a name shown; a longer one is cut with an ellipsis

    // `name` as one row shows it.
    static std::string ShownName(const std::string& name, size_t limit);

private:
    std::vector<GameObject*> rows_;
};

}  // namespace wl
