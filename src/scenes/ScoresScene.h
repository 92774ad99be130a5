#pragma once

namespace wl {

class Scene;

// The legacy score table: make a random score, type a name, save it to
// RankingDB.sqlite, and see the best scores.
void BuildScoresScene(Scene& scene);

}  // namespace wl
