#pragma once

namespace wl {

class Scene;

// Over the garage: what the data store had to repair since the game started (a
// damaged save moved aside and rebuilt), with where the old file is kept. Shown
// only when there is something to tell; OK hides it and the notices are told once.
void BuildDataNoticePanel(Scene& scene);

}  // namespace wl
